#include "analysis/progress_indicator.h"

namespace morvantic {

namespace {
constexpr long kHundredthsPerDay = 24L * 60 * 60 * 100;

long hundredthsOf(float reading) {
  return static_cast<long>(static_cast<double>(reading) * 100.0 + 0.5);
}
}  // namespace

bool isMoreThanATenthLater(float reading, float earlier) {
  long difference = hundredthsOf(reading) - hundredthsOf(earlier);
  if (difference < 0) difference += kHundredthsPerDay;
  return difference > 10;
}

void ProgressIndicator::start(Console& console) {
  charIndex = 1;
  lastAdvance = console.clockSeconds();
}

void ProgressIndicator::turn(Console& console) {
  if (isMoreThanATenthLater(console.clockSeconds(), lastAdvance)) {
    ++charIndex;
    lastAdvance = console.clockSeconds();
  }
  if (charIndex > 8) charIndex = 1;
  console.writeCharacterAt(kRow, kColumn, kText[charIndex - 1]);
}

}  // namespace morvantic
