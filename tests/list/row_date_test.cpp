/*
 * Checks how a host time becomes the date of a row: rowDateOf converts the calendar fields, and
 * listedDate also refuses dates that a row cannot show correctly, giving the reason as text.
 */
#include "list/row_date.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "list/lister_harness.h"

namespace morvantic::list {
namespace {

TEST(RowDate, HoldsEveryYearAnIntHoldsAndNoneBeyond) {
  const struct {
    int hostYear;  // years since 1900, as the host counts them
    std::optional<int> year;
  } cases[] = {
      {90, 1990},
      {-1900, 0},
      {INT_MIN, INT_MIN + 1900},
      {INT_MAX - 1900, INT_MAX},
      {INT_MAX - 1899, std::nullopt},
      {INT_MAX, std::nullopt},  // the largest year the host's clock can give
  };
  for (const auto& c : cases) {
    std::tm local{};
    local.tm_year = c.hostYear;
    // std::tm counts months from 0, so 11 must come out as month 12, while the day, hour and
    // minute pass unchanged.
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    const std::optional<RowDate> date = rowDateOf(local);
    ASSERT_EQ(date.has_value(), c.year.has_value()) << c.hostYear;
    if (!date) continue;
    EXPECT_EQ(date->year, *c.year);
    EXPECT_EQ(date->month, 12);
    EXPECT_EQ(date->day, 31);
    EXPECT_EQ(date->hour, 23);
    EXPECT_EQ(date->minute, 59);
  }
}

TEST(RowDate, GivesTheReasonForADateNoRowCanHold) {
  std::string why;
  EXPECT_FALSE(listedDate(std::numeric_limits<std::time_t>::max(), why));
  EXPECT_EQ(why, "its date cannot be written");
  // Cleared before each call, so that an earlier reason cannot satisfy the next check; a date that
  // is accepted must leave the text empty.
  why.clear();
  EXPECT_FALSE(listedDate(localNoon(2091, 6, 15), why));
  EXPECT_EQ(why, "dated 2091, which the analysis would count as 1991");
  why.clear();
  const std::optional<RowDate> date = listedDate(localNoon(1993, 6, 15), why);
  ASSERT_TRUE(date);
  EXPECT_EQ(date->year, 1993);
  EXPECT_EQ(date->month, 6);
  EXPECT_EQ(date->day, 15);
  EXPECT_EQ(why, "");
}

}  // namespace
}  // namespace morvantic::list
