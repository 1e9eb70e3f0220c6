#include "platform/core/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace morvantic {
namespace {

// The same answers with every standard library: from_chars's own where it has one, the C
// library's reading in its place where it has none (libc++ 14).
TEST(ReadDecimal, ReadsAsFromCharsDoes) {
  const struct {
    std::string_view text;
    double value;  // what value holds after the reading (it starts at 7)
    std::size_t used;
    std::errc error;
  } cases[] = {
      {"1234567", 1234567, 7, std::errc{}},
      {"-0.5", -0.5, 4, std::errc{}},
      {".25", 0.25, 3, std::errc{}},
      {"12.", 12, 3, std::errc{}},
      {"1.5E+3", 1500, 6, std::errc{}},
      {"25e-1x", 2.5, 5, std::errc{}},
      {"3e", 3, 1, std::errc{}},  // an exponent mark without digits is not read
      {"4E+", 4, 1, std::errc{}},
      {"0.1", 0.1, 3, std::errc{}},            // correctly rounded
      {"4.9e-324", 4.9e-324, 8, std::errc{}},  // the least subnormal
      {"1e-400", 7, 6, std::errc::result_out_of_range},
      {"-1e400", 7, 6, std::errc::result_out_of_range},
      {"", 7, 0, std::errc::invalid_argument},
      {"-", 7, 0, std::errc::invalid_argument},
      {".", 7, 0, std::errc::invalid_argument},
      {"+1", 7, 0, std::errc::invalid_argument},
      {" 1", 7, 0, std::errc::invalid_argument},
      {"0x10", 0, 1, std::errc{}},  // no hexadecimal: the "0" alone
  };
  for (const auto& c : cases) {
    double value = 7;
    const auto [end, error] = readDecimal(c.text.data(), c.text.data() + c.text.size(), value);
    EXPECT_EQ(error, c.error) << c.text;
    if (error != std::errc::invalid_argument) {
      EXPECT_EQ(static_cast<std::size_t>(end - c.text.data()), c.used) << c.text;
    }
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(ReadDecimal, ReadsAFloatAtItsOwnPrecisionAndRange) {
  float value = 7;
  const std::string_view text = "16777217";  // halfway between two floats: to even
  EXPECT_EQ(readDecimal(text.data(), text.data() + text.size(), value).ec, std::errc{});
  EXPECT_EQ(value, 16777216.0f);
  const std::string_view huge = "3.5e38";
  EXPECT_EQ(readDecimal(huge.data(), huge.data() + huge.size(), value).ec,
            std::errc::result_out_of_range);
  EXPECT_EQ(value, 16777216.0f);
}

}  // namespace
}  // namespace morvantic
