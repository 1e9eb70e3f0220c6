#pragma once

namespace morvantic {

// figure x 100 / grandTotal: the product is exact, the division is carried out in long double
// and the quotient rounded to single precision, which is the value the report prints.
// Fails with 6 for 0 / 0 and with 11 for a nonzero figure over a grand total of 0.
float percentOf(float figure, float grandTotal);

}  // namespace morvantic
