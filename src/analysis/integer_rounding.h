#pragma once

#include <cstdint>

namespace morvantic {

// Each rounds to the nearest integer, halves to the even one, and fails with code 6 when the
// rounded value does not fit.
std::int16_t roundToInt16(double value);
std::int32_t roundToInt32(double value);

// A size in kilobytes: size / 1024, exact in a double, rounded to 16 bits.
std::int16_t approxKOf(std::int32_t size);

}  // namespace morvantic
