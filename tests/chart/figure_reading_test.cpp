#include "chart/figure_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/numeric_text.h"

namespace morvantic::chart {
namespace {

// The fields of the report's templates.
const char* const kReportFields[] = {"##", "####,", "##.#", "#######,", "#####,", "########,"};

std::optional<Figure> readWhole(const TemplateField& field, std::string_view text) {
  std::size_t at = 0;
  std::optional<Figure> figure = readFigure(field, text, at);
  if (figure && at != text.size()) return std::nullopt;
  return figure;
}

// Whatever the formatter writes reads back: the whole text, the form (exact unless in exponent
// form), and a value that formats to the same text again; a whole number printed exactly is
// read as exactly that number.
void expectRoundTrip(const TemplateField& field, const char* name, float value) {
  const std::string text = fieldText(field, value);
  const std::optional<Figure> figure = readWhole(field, text);
  ASSERT_TRUE(figure.has_value()) << name << " " << value << " as \"" << text << "\"";
  EXPECT_EQ(figure->exact, text.find('E') == std::string::npos) << name << " " << text;
  if (figure->value != 0) {  // "-0.0" reads as 0
    EXPECT_EQ(fieldText(field, static_cast<float>(figure->value)), text) << name << " " << value;
  }
  if (figure->exact && field.decimals == 0 && std::nearbyint(value) == value) {
    EXPECT_EQ(figure->value, static_cast<double>(value)) << name << " " << text;
  }
}

TEST(ReadFigure, ReadsBackWhatTheFormatterWritesInEveryForm) {
  const float chosen[] = {
      0,        1,        -5,        0.04f, -0.04f,   0.05f, 12.25f,  99.95f,   99.96f,  100,
      -12.25f,  999,      1000,      9999,  12345,    99999, 123456,  999999,   1234567, 9999999,
      12345678, 16777216, 123456792, 1e9f,  -1234567, -1e9f, 3.4e38f, -3.4e38f, 1e-30f,  7.5f};
  std::mt19937 random(19);
  std::vector<float> values(std::begin(chosen), std::end(chosen));
  for (int i = 0; i < 3000; ++i) {
    // Every magnitude from tiny to huge, either sign, as bit patterns of finite floats.
    std::uint32_t bits = random() & 0x7f7fffffu;
    if (i % 2 == 1) bits |= 0x80000000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    values.push_back(std::nearbyint(static_cast<float>(random() % 100000000) / 10));
  }
  for (const char* name : kReportFields) {
    const TemplateField field = parseField(name);
    for (const float value : values) expectRoundTrip(field, name, value);
  }
}

TEST(ReadFigure, GivesThePlainValueOfEachForm) {
  const struct {
    const char* field;
    const char* text;
    const char* decimal;
    bool exact;
  } cases[] = {
      {"####,", "    0", "0", true},
      {"####,", "1,000", "1000", true},
      {"####,", "   -5", "-5", true},
      {"####,", "%12,345", "12345", true},
      {"####,", "%9,999,999", "9999999", true},  // overflowed, yet every digit shown
      {"####,", "% 1235E+04", "12350000", false},
      {"####,", "% 1000E+04", "10000000", false},
      {"####,", "%-1235E+04", "-12350000", false},
      {"#######,", "%12,345,678", "12345678", true},
      {"#######,", "%123,456,792", "123456792", true},
      {"#######,", "% 1000000E+03", "1000000000", false},
      {"########,", "%16,777,216", "16777216", true},
      {"##.#", "12.3", "12.3", true},
      {"##.#", "%100.0", "100.0", true},
      {"##.#", "-0.0", "-0.0", true},
      {"##.#", "% 1.0E+06", "1000000", false},
  };
  for (const auto& c : cases) {
    const std::optional<Figure> figure = readWhole(parseField(c.field), c.text);
    ASSERT_TRUE(figure.has_value()) << c.field << " \"" << c.text << "\"";
    EXPECT_EQ(figure->decimal, c.decimal) << c.text;
    EXPECT_EQ(figure->exact, c.exact) << c.text;
    EXPECT_DOUBLE_EQ(figure->value, std::stod(c.decimal)) << c.text;
  }
}

TEST(ReadFigure, RefusesTextsTheFieldNeverShows) {
  const struct {
    const char* field;
    const char* text;
  } cases[] = {
      {"####,", ""},
      {"####,", "     "},
      {"####,", " 1234"},       // a separator missing
      {"####,", "  1 2"},       // a blank inside
      {"####,", "%1,234"},      // the overflow mark on a figure that fits
      {"####,", "%12345"},      // separators missing in the overflow form
      {"####,", "% 1234E+03"},  // the exponent form of a figure that needs none
      {"####,", "% 123E+05"},   // too few digits for the exponent form
      {"####,", "  inf"},
      {"####,", "  nan"},
      {"####,", "  1e3"},
      {"####,", "0,012"},            // leading zeros
      {"##", "1 "},                  // not aligned to the right
      {"##.#", "12.30"},             // one decimal too many
      {"##.#", " .5"},               // the 0 before the point missing
      {"#######,", "%123,456,789"},  // no single-precision value prints so
      {"####,", "% 9999E+99"},       // beyond single precision
  };
  for (const auto& c : cases)
    EXPECT_FALSE(readWhole(parseField(c.field), c.text).has_value())
        << c.field << " \"" << c.text << "\"";
}

TEST(ReadFigure, StopsAtTheEndOfTheFieldInsideALine) {
  const TemplateField share = parseField("##.#");
  const std::string line = "%100.0%  12.3%";
  std::size_t at = 0;
  ASSERT_TRUE(readFigure(share, line, at).has_value());
  EXPECT_EQ(line.substr(at), "%  12.3%");
  at += 3;
  const std::optional<Figure> next = readFigure(share, line, at);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->decimal, "12.3");
  EXPECT_EQ(line.substr(at), "%");
}

}  // namespace
}  // namespace morvantic::chart
