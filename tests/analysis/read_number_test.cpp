#include "analysis/read_number.h"

#include <gtest/gtest.h>

#include <string>

#include "support/failure_code.h"

namespace morvantic {
namespace {

TEST(ReadNumber, ReadsTheDecimalForm) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"    4804 ", 4804},
      {"  1234567", 1234567},
      {"09", 9},
      {"93", 93},
      {"  123 456", 123456},  // blanks inside are ignored
      {"1 2", 12},
      {"\t1\n2\r3", 123},
      {"1,234,567", 1},  // the comma ends the number
      {"9A", 9},
      {"12:30", 12},
      {"1-2", 1},
      {"1.5.5", 1.5},  // a second point ends it
      {"-12", -12},
      {"+12", 12},
      {"- 12", -12},
      {"  .5", 0.5},
      {"0.05", 0.05},
      {"1e", 1},  // an exponent without digits is 0
      {"2D3", 2000},
      {"2d-3", 0.002},
      {"1.5E+2", 150},
      {"12!", 12},
      {"1.5#", 1.5},
      {"A%", 0},  // the letter ends the number before the mark
      {"-0", 0},
      {"000000000000000000042", 42},
      {"123456789012345", 123456789012345.0},  // up to 15 digits exactly
      {"999999999999999", 999999999999999.0},
      {"0.1", 0.1},   // correctly rounded
      {"1E-400", 0},  // too small for a double
      {"-1E-400", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ReadNumber, ATextWithoutDigitsReadsZero) {
  for (const char* text :
       {"",          "  ",        "-",         "+",        ".",     "A9",   "E5",
        "-E5",       "DIR>     ", "l Number ", "(s)     ", "!",     "-#",   ":\\SUB123",
        "ve A is D", "s)  1234",  "!%",        "#&",       "\xFA%", "Z&H10"})
    EXPECT_EQ(readNumber(text), 0) << '"' << text << '"';
}

TEST(ReadNumber, ReadsTheRadixForm) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"&H10", 16},
      {"&h1f", 31},
      {"  &HFF", 255},  // blanks before the ampersand are passed over
      {"&HFFFF", -1},   // upper 16 bits zero: a signed 16-bit value
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H10000", 65536},  // a 32-bit value
      {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0},
      {"&H000000000001", 1},  // leading zeros add nothing
      {"&O17", 15},
      {"&17", 15},
      {"&18", 1},    // 8 is no octal digit
      {"&H 10", 0},  // no blank is passed over inside
      {"&H", 0},
      {"&", 0},
      {"&Z", 0},
      {"&H10%", 16},  // no type mark after the radix form
  };
  for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ReadNumber, TypeMarksAreCheckedAgainstTheNumberAsWritten) {
  const struct {
    const char* text;
    double expected;  // when it reads
    int failure;      // 0: reads
  } cases[] = {
      {"12%", 12, 0},
      {"12 %", 12, 0},
      {"-32768%", -32768, 0},
      {"32767%", 32767, 0},
      {"32768%", 0, 13},
      {"40000%", 0, 13},
      {"-32769%", 0, 13},
      {"1.0%", 0, 13},
      {"1E2%", 0, 13},
      {"1E%", 0, 13},  // the E counts as an exponent written
      {"2147483647&", 2147483647.0, 0},
      {"-2147483648&", -2147483648.0, 0},
      {"2147483648&", 0, 13},
      {"1.5&", 0, 13},
      {"%", 0, 13},  // a mark right after an empty number
      {"-%", 0, 13},
      {".%", 0, 13},
      {"-&", 0, 13},
      {"E%", 0, 13},
      {"\r&H10", 0, 13},  // a carriage return is not passed over before the radix form
      {"9E9!", 9e9, 0},
      {"1.5#", 1.5, 0},
  };
  for (const auto& c : cases) {
    double value = -999;
    EXPECT_EQ(failureCodeOf([&] { value = readNumber(c.text); }), c.failure)
        << '"' << c.text << '"';
    if (c.failure == 0) {
      EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
    }
  }
}

TEST(ReadNumber, OverflowsOnlyBeyondTheLargestDouble) {
  const struct {
    std::string text;
    int failure;
  } cases[] = {
      {"1E400", 6},
      {"1D308", 0},
      {"1.7976931348623157E308", 0},  // the largest double
      {"1.8E308", 6},
      {"-1.8E308", 6},
      {"1E99999", 6},  // the exponent stops at 32767
      {"0E99999", 0},
      {std::string(400, '9'), 6},
      {"0." + std::string(400, '0') + "1E400", 0},  // digits and exponent together
      {"0." + std::string(400, '0') + "1E800", 6},
      {"1E-99999", 0},
      {"&H100000000", 6},  // digits past 32 bits
      {"&HFFFFFFFF0", 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(failureCodeOf([&] { readNumber(c.text); }), c.failure) << '"' << c.text << '"';
}

TEST(ReadNumber, ManyDigitsStillRoundCorrectly) {
  // The digits past the ones kept decide only on which side of a halfway point the value lies:
  // 2^53 + 1 is halfway between two doubles and rounds to even, a trace more rounds up.
  const std::string halfway = "9007199254740993";
  EXPECT_EQ(readNumber(halfway), 9007199254740992.0);
  EXPECT_EQ(readNumber(halfway + "." + std::string(1000, '0') + "1"), 9007199254740994.0);
  EXPECT_EQ(readNumber("0." + std::string(1000, '0') + "1E1001"), 1.0);
}

}  // namespace
}  // namespace morvantic
