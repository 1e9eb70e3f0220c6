/*
 * Checks how a text pattern is split into literal runs and numeric fields, and how
 * single-precision values are printed through them. The cases follow the path of a printed line:
 * parsing the pattern, printing one value in one field, then filling a whole line from a list or a
 * callback. Field widths settle both what the parser refuses and when a printed value overflows,
 * so the width rules in the parsing cases explain many of the expected texts further down.
 */
#include "report/numeric_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/failure.h"
#include "support/failure_code.h"
#include "support/numeric_text.h"

namespace morvantic {
namespace {

// Literals and fields alternate, starting and ending with a literal, so five fields come with six
// literals. The width is the integer positions plus one for a point plus the decimals: "#,#.##"
// gives 3 + 1 + 2 = 6.
TEST(ParseTemplate, SplitsLiteralRunsAndFields) {
  const NumericTemplate pattern = parseTemplate("A ####, B##.#%,## #. #,#.##,");
  ASSERT_EQ(pattern.fields.size(), 5u);
  EXPECT_EQ(pattern.literals, (std::vector<std::string>{"A ", " B", "%,", " ", " ", ","}))
      << "a \",\" or \".\" only continues a field that a \"#\" began";
  const struct {
    int integerPositions;
    bool thousands, hasPoint;
    int decimals, width;
  } expected[] = {
      {5, true, false, 0, 5},   // "####,": the comma is one more position
      {2, false, true, 1, 4},   // "##.#"
      {2, false, false, 0, 2},  // "##"
      {1, false, true, 0, 2},   // "#." keeps its point without decimals
      {3, true, true, 2, 6},    // "#,#.##": the comma after the decimals is literal
  };
  for (std::size_t i = 0; i < pattern.fields.size(); ++i) {
    const TemplateField& f = pattern.fields[i];
    EXPECT_EQ(f.integerPositions, expected[i].integerPositions) << i;
    EXPECT_EQ(f.thousands, expected[i].thousands) << i;
    EXPECT_EQ(f.hasPoint, expected[i].hasPoint) << i;
    EXPECT_EQ(f.decimals, expected[i].decimals) << i;
    EXPECT_EQ(fieldWidth(f), expected[i].width) << i;
  }
}

// The limit counts commas and the point as well as the "#" signs, and it holds for each field by
// itself. In the case that begins with "ok", the "##" is fine, but the second field is 20 + 1 + 4
// = 25 wide, so the whole template is refused. Code 0 stands for a template that is accepted.
TEST(ParseTemplate, RefusesATemplateWithoutFieldOrWithAFieldWiderThan24) {
  const struct {
    std::string text;
    std::int16_t code;
  } cases[] = {
      {"", 5},
      {"Total Files: ,.%", 5},
      {std::string(25, '#'), 5},
      {"ok ## then " + std::string(20, '#') + "," + std::string(4, '#'), 5},
      {std::string(3, '#') + "." + std::string(21, '#'), 5},  // 3 + 1 + 21 = 25
      {std::string(24, '#'), 0},
      {std::string(20, '#') + ",." + std::string(2, '#'), 0},  // 21 + 1 + 2 = 24
  };
  for (const auto& c : cases)
    EXPECT_EQ(failureCodeOf([&] { parseTemplate(c.text); }), c.code) << '"' << c.text << '"';
  // The trailing space would be a literal run in a template; here it is refused instead of
  // dropped.
  EXPECT_THROW(parseField("## "), Failure) << "a field alone, nothing around it";
}

// A value wider than its field gets a leading "%" and is still printed in full while it is at most
// four characters over. Beyond that it turns to an exponent: 9,999,999 takes 9 characters in
// "####," (width 5) and stays whole, but 12,345,678 takes 10, so one position is kept for the sign
// and the other four hold 1234|5678 rounded to 1235, then E+04.
TEST(FormatField, PrintsTheExactStoredValueRoundedHalfAwayFromZero) {
  const struct {
    const char* field;
    // The float is what gets printed, not the decimal literal in the case: 123456789 cannot be
    // held in single precision and becomes 123456792, which is why that case ends in 792.
    float value;
    const char* expected;
  } cases[] = {
      {"##", 1, " 1"},
      {"##", 12, "12"},
      {"####,", 0, "    0"},
      {"####,", 999, "  999"},
      {"####,", 1000, "1,000"},
      {"####,", 9999, "9,999"},
      {"####,", 12345, "%12,345"},
      {"####,", 9999999, "%9,999,999"},
      {"####,", 12345678, "% 1235E+04"},
      {"####,", -5, "   -5"},
      {"##.#", 0, " 0.0"},
      {"##.#", 0.04f, " 0.0"},
      {"##.#", 0.05f, " 0.1"},
      {"##.#", 0.5f, " 0.5"},
      {"##.#", 2.5f, " 2.5"},
      {"##.#", 12.25f, "12.3"},
      {"##.#", 12.15f, "12.1"},  // stored just below 12.15
      {"##.#", 12.35f, "12.4"},  // stored just above 12.35
      {"##.#", 33.333332f, "33.3"},
      {"##.#", 99.94f, "99.9"},
      {"##.#", 99.95f, "99.9"},  // held as 99.949997
      {"##.#", 99.96f, "%100.0"},
      {"##.#", 100, "%100.0"},
      {"##.#", -0.5f, "-0.5"},
      {"##.#", -0.04f, "-0.0"},  // the sign is the value's, not the rounded one's
      {"##.#", -12.25f, "%-12.3"},
      {"#######,", 512, "     512"},
      {"#######,", 999999, " 999,999"},
      {"#######,", 1234567, "%1,234,567"},
      {"#######,", 12345678, "%12,345,678"},
      {"#####,", 1400, " 1,400"},
      {"#####,", 99999, "99,999"},
      {"#####,", 123456, "%123,456"},
      {"########,", 1238041, "1,238,041"},
      {"########,", 16777216.f, "%16,777,216"},
      {"########,", 123456789.f, "%123,456,792"},
      // Beyond the given examples: carries, halves and the overflow forms' corners.
      {"##.#", 9.96f, "10.0"},
      {"##.#", 1.25f, " 1.3"},
      {"##.#", 0.25f, " 0.3"},
      {"##.#", 0.95f, " 0.9"},  // stored just below 0.95
      {"##.#", -0.0f, " 0.0"},
      {"##", 0.5f, " 1"},
      {"##", 0.49f, " 0"},
      {"##", -0.5f, "-1"},
      {"#.#", -0.5f, "-.5"},  // no position left for the "0"
      {"#", -0.04f, "-"},     // the same without a point: the sign alone (found by fuzzing)
      {"##.###", 1.5f, " 1.500"},
      {"####,", -1234, "%-1,234"},
      {"####,", 10000000, "% 1000E+04"},
      {"####,", 99996000, "% 1000E+05"},  // 9999|6 carries into a fifth digit
      {"####,", -12345678, "%-1235E+04"},
      {"##.#", 1000000, "% 1.0E+06"},
      {"##.#", 9999999, "% 1.0E+07"},  // 99|99999 carries
      {"##.#", 999999, "%999999.0"},   // four characters over: still in full
      {"#", 1000000, "% 1E+06"},       // one position: one digit is kept all the same
      {"#.", 1000000, "% 1.E+06"},
      {"#.##", 12345678, "% .12E+08"},
      // Held as 19,999,999,961,012,895,744: its first 16 digits, then zeros, 21 before the point.
      {"#####################,", -2e19f, "%-199999999610129000000E-01"},
      {"#######################,", 1.03979953e+21f, "% 10397995262166010000000E-01"},  // fuzzing
  };
  for (const auto& c : cases)
    EXPECT_EQ(fieldText(parseField(c.field), c.value), c.expected) << c.field << " " << c.value;
}

// The pattern starts again from its first literal when values are left over, so the third value of
// "A ## B ## C" follows " C" and a new "A ". After the last value, the literal behind its field is
// still written, but nothing beyond it: one value gives "A  1 B " without the " C".
TEST(FormatLine, FillsRestartsAndStopsAfterTheLastFieldUsed) {
  const struct {
    const char* pattern;
    std::vector<float> values;
    const char* expected;
  } cases[] = {
      {"## ####, ##.#%  #######, ##.#%      ## ####, ##.#%  #######, ##.#%",
       {1, 3, 0.2142857f, 120, 0.0097f, 1, 0, 0, 0, 0},
       " 1     3  0.2%       120  0.0%       1     0  0.0%         0  0.0%"},
      {"##.#%", {1, 2, 3}, " 1.0% 2.0% 3.0%"},
      {"A ## B ## C", {1}, "A  1 B "},
      {"A ## B ## C", {1, 2, 3}, "A  1 B  2 CA  3 B "},
      {"----  Total Files: #####,    Total Approx 'K' Bytes: ########,  ----",
       {100000, 12345678},
       "----  Total Files: %100,000    Total Approx 'K' Bytes: %12,345,678  ----"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lineText(parseTemplate(c.pattern), c.values), c.expected) << c.pattern;
}

// Values are fetched one at a time through the callback, so a failure in fetching one leaves the
// text before its field already emitted. That is how a report row can end up cut in the middle.
TEST(FormatLine, AsksForEachValueOnlyWhenItsFieldIsReached) {
  const NumericTemplate pattern = parseTemplate("A ## B ## C");
  std::string emitted;
  EXPECT_THROW(formatLine(
                   pattern, 2,
                   [](std::size_t i) {
                     // Index 1 is the second value. By then the first field and the literal " B "
                     // behind it have gone out, and the failure passes through formatLine to the
                     // caller.
                     if (i == 1) fail(FailureCode::Overflow);
                     return 1.0f;
                   },
                   [&](std::string_view piece) { emitted.append(piece); }),
               Failure);
  EXPECT_EQ(emitted, "A  1 B ");
}

}  // namespace
}  // namespace morvantic
