#include "report/decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace morvantic {

DecimalDigits exactDigits(float magnitude) {
  DecimalDigits result;
  if (magnitude == 0) return result;
  // Widening to double is exact; precision 15 in scientific form gives 16 correctly rounded
  // significant digits of the stored value, laid out as "d.ddddddddddddddde+XX".
  char text[40];
  const auto [end, error] = std::to_chars(text, text + sizeof text, static_cast<double>(magnitude),
                                          std::chars_format::scientific, 15);
  if (error != std::errc()) std::abort();  // the buffer holds any double in this form
  result.digits[0] = text[0];
  std::copy(text + 2, text + 17, result.digits.begin() + 1);
  result.count = 16;
  // from_chars takes a "-" but not a "+".
  std::from_chars(text + (text[18] == '+' ? 19 : 18), end, result.exponent);
  return result;
}

RoundedDigits::RoundedDigits(const DecimalDigits& exact, int last) {
  if (exact.count == 0) return;
  const int keep = exact.exponent - last + 1;  // digits from the leading one down to `last`
  if (keep < 0) return;
  char* d = digits_.data();
  if (keep == 0) {
    // Every digit lies below the kept place; only the leading one decides.
    if (exact.digits[0] >= '5') {
      d[0] = '1';
      size_ = 1;
      top_ = last;
    }
    return;
  }
  top_ = exact.exponent;
  size_ = std::min(keep, exact.count);
  std::copy(exact.digits.begin(), exact.digits.begin() + size_, d);
  if (keep >= exact.count || exact.digits[static_cast<std::size_t>(keep)] < '5') return;
  int i = size_ - 1;
  while (i >= 0 && d[i] == '9') d[i--] = '0';
  if (i >= 0) {
    ++d[i];
    return;
  }
  // Carried past the leading digit: 9.96 becomes 10.0, one digit longer.
  std::copy_backward(d, d + size_, d + size_ + 1);
  d[0] = '1';
  ++size_;
  ++top_;
}

}  // namespace morvantic
