#pragma once

#include <string_view>

#include "platform/console/console.h"

namespace morvantic {

inline constexpr std::string_view kTitle = "Morvantic v1.0";
inline constexpr std::string_view kCreditLine = "Written by the Morvantic developers";

// The number of blanks that centre a text of the given length: 40 - length / 2, rounded to
// the nearest whole number with halves going to the even one.
int centringBlanks(int length);
// Writes the centred text from column 1 of the cursor's row and ends the line.
void centreLine(Console& console, std::string_view text);
// Rows 1, 2, 4 and 10 of the title screen.
void showTitle(Console& console);

}  // namespace morvantic
