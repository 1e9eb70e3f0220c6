#pragma once

#include <cstdint>

namespace morvantic {

// Each rounds to the nearest integer, halves to the even one, and fails with code 6 when the
// rounded value does not fit.
std::int16_t roundToInt16(double value);
std::int32_t roundToInt32(double value);

[[noreturn]] void failOverflow();

// A size in kilobytes: size / 1024, exact in a double, rounded to 16 bits. Done on the
// integer, which gives the same: a remainder of more than half of 1024 rounds up, exactly
// half rounds up from an odd quotient. Adding 511, and one more for an odd quotient, before
// the shift does both.
inline std::int16_t approxKOf(std::int32_t size) {
  const std::int64_t oddQuotient = (size >> 10) & 1;  // rounds down for negative sizes too
  const std::int64_t kilobytes = (std::int64_t{size} + 511 + oddQuotient) >> 10;
  if (kilobytes < -32768 || kilobytes > 32767) failOverflow();
  return static_cast<std::int16_t>(kilobytes);
}

}  // namespace morvantic
