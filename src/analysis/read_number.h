#pragma once

#include <string_view>

namespace morvantic {

// The numeric value of a listing field's text. The decimal form ignores blanks, tabs, line
// feeds and carriage returns anywhere, takes a sign, one point and an E or D exponent, and
// stops at the first other character; a text without digits reads 0. A type mark right after
// the number (% & ! #) is checked against the number as written (code 13). The radix form
// (&H hexadecimal, &O or & octal) reads a 32-bit value, as a 16-bit one when it fits there.
// A value beyond the largest double fails with code 6; one too small for a double reads 0.
double readNumber(std::string_view text);

}  // namespace morvantic
