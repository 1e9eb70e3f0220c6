#pragma once

#include <charconv>
#include <system_error>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <string>
#endif

namespace morvantic {

// Reads a decimal number (a "-", digits with a point, an exponent after "e" or "E") from the
// start of [first, last) into value, correctly rounded, as std::from_chars does: the end of
// what was read, invalid_argument where no number begins, result_out_of_range where the value
// is too large for the type or too small to be anything but zero (value is then left as it was).
template <typename Number>
std::from_chars_result readDecimal(const char* first, const char* last, Number& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  // A standard library without from_chars for floating point (libc++ 14) hands the same text to
  // the C library, correctly rounded too, in the C locale whatever the program's.
  const char* p = first;
  auto digitsFrom = [&p, last] {
    const char* const start = p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    return p - start;
  };
  if (p != last && *p == '-') ++p;
  auto digits = digitsFrom();
  if (p != last && *p == '.') {
    ++p;
    digits += digitsFrom();
  }
  if (digits == 0) return {first, std::errc::invalid_argument};
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* const mark = p++;
    if (p != last && (*p == '+' || *p == '-')) ++p;
    if (digitsFrom() == 0) p = mark;  // an "e" without digits is not part of the number
  }
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string text(first, p);
  errno = 0;
  Number read;
  if constexpr (sizeof(Number) == sizeof(float))
    read = strtof_l(text.c_str(), nullptr, cLocale);
  else
    read = strtod_l(text.c_str(), nullptr, cLocale);
  if (errno == ERANGE && (std::isinf(read) || read == 0))
    return {p, std::errc::result_out_of_range};
  value = read;
  return {p, std::errc{}};
#endif
}

}  // namespace morvantic
