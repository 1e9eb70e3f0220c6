#pragma once

#include <cstdint>

namespace morvantic {

// Each rounds to the nearest integer, halves to the even one, and fails with code 6 when the
// rounded value does not fit.
std::int16_t roundToInt16(double value);
std::int32_t roundToInt32(double value);

[[noreturn]] void failOverflow();

// A size in kilobytes: size / 1024, exact in a double, rounded to 16 bits. Done on the
// integer, which gives the same: the quotient rounded down, then the remainder weighed
// against half of 1024.
inline std::int16_t approxKOf(std::int32_t size) {
  std::int32_t kilobytes = size >> 10;  // rounds down for negative sizes too
  const std::int32_t rest = size & 1023;
  if (rest > 512 || (rest == 512 && (kilobytes & 1) != 0)) ++kilobytes;
  if (kilobytes < -32768 || kilobytes > 32767) failOverflow();
  return static_cast<std::int16_t>(kilobytes);
}

}  // namespace morvantic
