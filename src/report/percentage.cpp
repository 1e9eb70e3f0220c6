#include "report/percentage.h"

#include <cmath>
#include <limits>

#include "platform/core/failure.h"

namespace morvantic {

static_assert(std::numeric_limits<long double>::digits >= 64,
              "shares are divided with a significand of at least 64 bits");

float percentOf(float figure, float grandTotal) {
  if (grandTotal == 0) fail(figure == 0 ? FailureCode::Overflow : FailureCode::DivisionByZero);
  // A 24-bit significand times 100 needs at most 31 bits, so the product is exact.
  const long double quotient = static_cast<long double>(figure) * 100.0L / grandTotal;
  const float share = static_cast<float>(quotient);
  // A quotient beyond single precision is an overflow, never an infinity printed.
  if (!std::isfinite(share)) fail(FailureCode::Overflow);
  // 0 over a negative total gives -0.0; a share of nothing is printed as plain zero.
  return share == 0 ? 0.0f : share;
}

}  // namespace morvantic
