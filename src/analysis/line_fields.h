#pragma once

#include <cstdint>
#include <string_view>

namespace morvantic {

// The values decoded from the fixed columns of one listing line.
struct LineFields {
  std::int16_t year = 0;   // columns 30-31, two digits: 90 is 1990
  std::int16_t month = 0;  // columns 24-25
  std::int32_t size = 0;   // columns 15-23, bytes
  std::int16_t approxK = 0;
};

// Decodes year, month, size and ApproxK in that order; the first field that fails stops the
// decoding with its code. A line too short for a field gives that field what it holds of it.
LineFields decodeLineFields(std::string_view line);

// A line counts when its year is 1 or more and its month is not 0. The test combines the
// truth value of the year (-1 or 0) with the month by bitwise AND, so any nonzero month
// passes, negative ones and ones above 12 too.
bool isAccepted(const LineFields& fields);

bool isTabulatedYear(std::int16_t year);

}  // namespace morvantic
