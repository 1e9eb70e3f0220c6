#pragma once

#include "platform/console/console.h"

namespace morvantic {

// Whether a clock reading lies more than 0.1 second after an earlier one. Readings are whole
// hundredths, so they are compared as hundredths; a reading before the earlier one has passed
// midnight, and the indicator goes on turning in the new day.
inline bool isMoreThanATenthLater(float reading, float earlier) {
  constexpr long kHundredthsPerDay = 24L * 60 * 60 * 100;
  const auto hundredthsOf = [](float r) {
    // Readings are never negative, so adding a half rounds to nearest.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<long>(static_cast<double>(r) * 100.0 + 0.5);
  };
  long difference = hundredthsOf(reading) - hundredthsOf(earlier);
  if (difference < 0) difference += kHundredthsPerDay;
  return difference > 10;
}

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
  // character in the colours in force, whether or not it advanced. Inline: it runs once per
  // listing line.
  void turn(Console& console) {
    if (isMoreThanATenthLater(console.clockSeconds(), lastAdvance)) [[unlikely]] {
      ++charIndex;
      lastAdvance = console.clockSeconds();
    }
    show(console);
  }
  // The same for a line on which the clock is not read: writes the character that stands.
  void show(Console& console) {
    if (charIndex > 8) charIndex = 1;
    console.writeCharacterAt(kRow, kColumn, kText[charIndex - 1]);
  }
};

}  // namespace morvantic
