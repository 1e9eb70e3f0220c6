#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/console.h"

namespace morvantic {

// "Error code = ", a blank in the sign's place, the digits and one blank.
std::string errorCodeLine(std::int16_t code);

// Writes the failure's message in bright white where the cursor stands. The main sequence
// then ends the program through endProgram.
void errorTrap(Console& console, std::int16_t code, std::string_view phaseMarker,
               std::string_view listingPath);

}  // namespace morvantic
