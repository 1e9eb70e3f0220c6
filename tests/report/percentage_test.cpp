#include "report/percentage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "report/numeric_template.h"
#include "support/failure_code.h"
#include "support/numeric_text.h"

namespace morvantic {
namespace {

TEST(PercentOf, PrintsWithOneDecimalFromTheSinglePrecisionQuotient) {
  const struct {
    float figure, grandTotal;
    const char* printed;
  } cases[] = {
      {49, 400, "12.3"},  // 12.25 exactly: up
      {31, 400, " 7.8"},  // 7.75 exactly: up
      {1, 400, " 0.3"},   // 0.25 exactly: up
      {1, 2000, " 0.1"},  // 0.05, held just above
      {1, 2001, " 0.0"}, {1, 3, "33.3"},
      {2, 3, "66.7"},    {-3, 400, "-0.8"},  // negative sizes give negative shares
      {0, -5, " 0.0"},  // the division gives -0.0; a share of nothing has no sign
  };
  const TemplateField field = parseField("##.#");
  for (const auto& c : cases)
    EXPECT_EQ(fieldText(field, percentOf(c.figure, c.grandTotal)), c.printed)
        << c.figure << " / " << c.grandTotal;
  EXPECT_EQ(percentOf(1, 3), 33.333332f);
  EXPECT_FALSE(std::signbit(percentOf(0, -5)));
}

TEST(PercentOf, AGrandTotalOfZeroFailsByItsFigure) {
  const struct {
    float figure;
    std::int16_t code;
  } cases[] = {{0, 6}, {5, 11}, {-3, 11}};
  for (const auto& c : cases)
    EXPECT_EQ(failureCodeOf([&] { percentOf(c.figure, 0); }), c.code) << c.figure;
}

}  // namespace
}  // namespace morvantic
