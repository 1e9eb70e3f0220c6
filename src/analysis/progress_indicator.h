#pragma once

#include "platform/console.h"

namespace morvantic {

// The turning dot at row 8, column 15 while the listing is read.
struct ProgressIndicator {
  static constexpr int kRow = 8;
  static constexpr int kColumn = 15;
  // A blank, a small middle dot, a bullet, two letters o, a bullet, a small middle dot, a blank.
  static constexpr char kText[8] = {' ', '\xFA', '\xF9', 'o', 'o', '\xF9', '\xFA', ' '};

  int charIndex = 1;      // 1 to 8
  float lastAdvance = 0;  // the clock reading when the indicator last advanced

  void start(Console& console);
  // Advances when the clock is more than a tenth of a second past lastAdvance, and writes the
  // character in the colours in force, whether or not it advanced.
  void turn(Console& console);
};

// Whether a clock reading lies more than 0.1 second after an earlier one. Readings are whole
// hundredths, so they are compared as hundredths; a reading before the earlier one has passed
// midnight, and the indicator goes on turning in the new day.
bool isMoreThanATenthLater(float reading, float earlier);

}  // namespace morvantic
