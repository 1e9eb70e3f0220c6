#include "analysis/line_fields.h"

#include "analysis/date_tallies.h"
#include "analysis/integer_rounding.h"
#include "analysis/read_number.h"

namespace morvantic {

namespace {

// Columns first to first + width - 1 of the line, as far as the line reaches.
std::string_view columns(std::string_view line, std::size_t first, std::size_t width) {
  if (line.size() < first) return {};
  return line.substr(first - 1, width);
}

std::int16_t truthOf(bool condition) {
  return condition ? -1 : 0;
}

}  // namespace

LineFields decodeLineFields(std::string_view line) {
  LineFields fields;
  fields.year = roundToInt16(readNumber(columns(line, 30, 2)));
  fields.month = roundToInt16(readNumber(columns(line, 24, 2)));
  fields.size = roundToInt32(readNumber(columns(line, 15, 9)));
  fields.approxK = approxKOf(fields.size);
  return fields;
}

bool isAccepted(const LineFields& fields) {
  return (truthOf(fields.year > 0) & fields.month) != 0;
}

bool isTabulatedYear(std::int16_t year) {
  return year >= DateTallies::kFirstYear && year <= DateTallies::kLastYear;
}

}  // namespace morvantic
