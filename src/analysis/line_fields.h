#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/date_tallies.h"
#include "analysis/integer_rounding.h"
#include "analysis/read_number.h"

namespace morvantic {

// The values decoded from the fixed columns of one listing line.
struct LineFields {
  std::int16_t year = 0;   // columns 30-31, two digits: 90 is 1990
  std::int16_t month = 0;  // columns 24-25
  std::int32_t size = 0;   // columns 15-23, bytes
  std::int16_t approxK = 0;
};

namespace detail {

// Columns first to first + width - 1 of the line, as far as the line reaches.
inline std::string_view columns(std::string_view line, std::size_t first, std::size_t width) {
  if (line.size() < first) return {};
  return line.substr(first - 1, width);
}

// Two digits, as months and years are written.
inline bool readTwoDigits(const char* p, std::int32_t& value) {
  const unsigned tens = static_cast<unsigned char>(p[0]) - unsigned{'0'};
  const unsigned ones = static_cast<unsigned char>(p[1]) - unsigned{'0'};
  value = static_cast<std::int32_t>(tens * 10 + ones);
  return tens < 10 && ones < 10;
}

// Columns 15-23 as listings write sizes: blanks, then digits up to column 22, then a blank.
// False for any other text, which readNumber then reads. The eight bytes are tested and
// converted at once.
inline bool readRightAlignedSize(const char* p, std::int32_t& value) {
  if (p[8] != ' ') return false;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  // Per byte, exactly: bit 7 set where the byte is no digit, and where it is no blank.
  const std::uint64_t digitValues = word ^ 0x3030303030303030ull;
  const std::uint64_t nonDigit =
      (((digitValues & kLow7) + 0x7676767676767676ull) | digitValues) & kHigh;
  const std::uint64_t blankValues = word ^ 0x2020202020202020ull;
  const std::uint64_t nonBlank = (((blankValues & kLow7) + kLow7) | blankValues) & kHigh;
  if ((nonDigit & nonBlank) != 0) return false;
  // Every byte is now a blank or a digit. The blanks, as a mask of whole bytes, must be the
  // first bytes (the low ones of the little-endian word): a run of ones from bit 0.
  const std::uint64_t blanks = (nonDigit >> 7) * 0xFF;
  if ((blanks & (blanks + 1)) != 0) return false;
  // Blanks become leading zeros; then pairs, fours and eights of digits are combined.
  std::uint64_t v = digitValues & ~blanks;
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
  v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
  value = static_cast<std::int32_t>(v);
  return true;
}

inline std::int16_t decode16(std::string_view text) {
  return roundToInt16(readNumber(text));
}

inline std::int32_t decode32(std::string_view text) {
  return roundToInt32(readNumber(text));
}

inline std::int16_t truthOf(bool condition) {
  return condition ? -1 : 0;
}

}  // namespace detail

// Decodes year, month, size and ApproxK in that order; the first field that fails stops the
// decoding with its code. A line too short for a field gives that field what it holds of it.
// Each field written as listings write it is read in place; any other goes to readNumber.
// Always inline: it runs once per listing line (bench/NOTES.md says why).
[[gnu::always_inline]] inline LineFields decodeLineFields(std::string_view line) {
  const char* const p = line.data();
  const std::size_t length = line.size();
  std::int32_t year = 0, month = 0, size = 0;
  if (!(length >= 31 && detail::readTwoDigits(p + 29, year))) [[unlikely]]
    year = detail::decode16(detail::columns(line, 30, 2));
  if (!(length >= 25 && detail::readTwoDigits(p + 23, month))) [[unlikely]]
    month = detail::decode16(detail::columns(line, 24, 2));
  if (!(length >= 23 && detail::readRightAlignedSize(p + 14, size))) [[unlikely]]
    size = detail::decode32(detail::columns(line, 15, 9));
  LineFields fields;
  fields.year = static_cast<std::int16_t>(year);
  fields.month = static_cast<std::int16_t>(month);
  fields.size = size;
  fields.approxK = approxKOf(size);
  return fields;
}

// A line counts when its year is 1 or more and its month is not 0. The test combines the
// truth value of the year (-1 or 0) with the month by bitwise AND, so any nonzero month
// passes, negative ones and ones above 12 too.
inline bool isAccepted(const LineFields& fields) {
  return (detail::truthOf(fields.year > 0) & fields.month) != 0;
}

inline bool isTabulatedYear(std::int16_t year) {
  return year >= DateTallies::kFirstYear && year <= DateTallies::kLastYear;
}

}  // namespace morvantic
