#pragma once

#include <cstdint>
#include <string_view>

namespace morvantic {

// Blanks, then at most 15 digits, then blanks: the whole of every ordinary size, month and
// year field. Such a text is a whole number exact in a double, which every rule of readNumber
// gives as it is.
inline bool readPlainDigits(std::string_view text, std::uint64_t& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && *p == ' ') ++p;
  const char* const first = p;
  std::uint64_t digits = 0;
  while (p < end && static_cast<unsigned char>(*p - '0') < 10 && p - first < 15)
    digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
  while (p < end && *p == ' ') ++p;
  value = digits;
  return p == end;
}

// readNumber for a text that is more than blanks and digits.
double readGeneralNumber(std::string_view text);

// The numeric value of a listing field's text. The decimal form ignores blanks, tabs, line
// feeds and carriage returns anywhere, takes a sign, one point and an E or D exponent, and
// stops at the first other character; a text without digits reads 0. A type mark right after
// the number (% & ! #) is checked against the number as written (code 13). The radix form
// (&H hexadecimal, &O or & octal) reads a 32-bit value, as a 16-bit one when it fits there.
// A value beyond the largest double fails with code 6; one too small for a double reads 0.
inline double readNumber(std::string_view text) {
  std::uint64_t digits = 0;
  if (readPlainDigits(text, digits)) return static_cast<double>(digits);
  return readGeneralNumber(text);
}

}  // namespace morvantic
