#include "analysis/integer_rounding.h"

#include <cmath>

#include "platform/core/failure.h"

namespace morvantic {

namespace {
// The program never leaves the default rounding mode, so nearbyint rounds halves to even.
// A whole number, the usual field, is taken as it is.
double roundHalfEven(double value, double lowest, double highest) {
  const double rounded = value == std::trunc(value) ? value : std::nearbyint(value);
  if (!(rounded >= lowest && rounded <= highest)) fail(FailureCode::Overflow);
  return rounded;
}
}  // namespace

std::int16_t roundToInt16(double value) {
  return static_cast<std::int16_t>(roundHalfEven(value, -32768.0, 32767.0));
}

std::int32_t roundToInt32(double value) {
  return static_cast<std::int32_t>(roundHalfEven(value, -2147483648.0, 2147483647.0));
}

void failOverflow() {
  fail(FailureCode::Overflow);
}

}  // namespace morvantic
