/*
 * Pins down how doubles and byte counts become whole numbers, above all at halfway points and at
 * the ends of the range. Calls that may fail run inside failureCodeOf, which gives 0 on success
 * and here 6 when the result does not fit. Tables hold chosen values, and the last test sweeps
 * approxKOf against a quotient worked out separately.
 */
#include "analysis/integer_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "support/failure_code.h"

namespace morvantic {
namespace {

TEST(RoundToInt16, RoundsHalvesToEvenAndChecksTheRange) {
  const struct {
    double value;
    int expected;
    // The range applies to the rounded value: 32767.5 goes to the even 32768 and fails, while
    // -32768.5 goes to -32768 and fits.
    int failure;
  } cases[] = {
      {2.5, 2, 0},           {3.5, 4, 0},      {-0.5, 0, 0},        {-1.5, -2, 0},
      {2.4999, 2, 0},        {2.5001, 3, 0},   {32767.4, 32767, 0}, {32767.5, 0, 6},
      {-32768.5, -32768, 0}, {-32768.6, 0, 6}, {1e300, 0, 6},       {-1e300, 0, 6},
  };
  for (const auto& c : cases) {
    int rounded = 0;
    EXPECT_EQ(failureCodeOf([&] { rounded = roundToInt16(c.value); }), c.failure) << c.value;
    // In a failing row the expected value is only a filler, so it is not compared.
    if (c.failure == 0) {
      EXPECT_EQ(rounded, c.expected) << c.value;
    }
  }
}

TEST(RoundToInt32, ChecksTheRangeAfterRounding) {
  EXPECT_EQ(roundToInt32(2147483647.4), 2147483647);
  EXPECT_EQ(roundToInt32(-2147483648.5), -2147483648);
  EXPECT_EQ(roundToInt32(1234566.5), 1234566);
  EXPECT_EQ(failureCodeOf([] { roundToInt32(2147483647.5); }), 6);
  EXPECT_EQ(failureCodeOf([] { roundToInt32(9e9); }), 6);
}

TEST(ApproxK, IsTheSizeInKilobytesRoundedToEvenWithin16Bits) {
  const struct {
    // 33553920 / 1024 is 32767.5, which rounds to 32768 and fails; one byte less stays at 32767.
    int size;
    int expected;
    int failure;
  } cases[] = {
      {511, 0, 0},        {512, 0, 0},
      {513, 1, 0},        {1536, 2, 0},
      {2560, 2, 0},       {2561, 3, 0},
      {1234567, 1206, 0}, {33553919, 32767, 0},
      {33553920, 0, 6},   {-33554944, -32768, 0},
      {-33554945, 0, 6},  {-512, 0, 0},
      {-1536, -2, 0},
  };
  for (const auto& c : cases) {
    int k = 0;
    EXPECT_EQ(failureCodeOf([&] { k = approxKOf(c.size); }), c.failure) << c.size;
    if (c.failure == 0) {
      EXPECT_EQ(k, c.expected) << c.size;
    }
  }
}

TEST(ApproxK, AgreesWithTheExactQuotientRoundedToEvenOnWholeRanges) {
  const struct {
    std::int64_t first, last;
  } ranges[] = {
      {-40000, 40000},                            // around zero, every halfway point
      {33552000, 33555000},                       // the upper end of 16 bits
      {-33556000, -33553000},                     // the lower end
      {2147483647 - 3000, 2147483647},            // the largest sizes
      {-2147483647 - 1, -2147483647 - 1 + 3000},  // the smallest
  };
  for (const auto& range : ranges) {
    // The 64-bit counter can step past 2147483647, so the loop ends without overflow.
    for (std::int64_t size = range.first; size <= range.last; ++size) {
      // Dividing by 1024 is exact in a double, so nearbyint sees true halves and, in the default
      // rounding mode, takes the even neighbour.
      const double rounded = std::nearbyint(static_cast<double>(size) / 1024.0);
      const bool fits = rounded >= -32768 && rounded <= 32767;
      int k = 0;
      const auto s = static_cast<std::int32_t>(size);
      ASSERT_EQ(failureCodeOf([&] { k = approxKOf(s); }), fits ? 0 : 6) << size;
      if (fits) {
        ASSERT_EQ(k, static_cast<int>(rounded)) << size;
      }
    }
  }
}

}  // namespace
}  // namespace morvantic
