#include "analysis/progress_indicator.h"

#include <gtest/gtest.h>

#include "support/test_console.h"

namespace morvantic {
namespace {

TEST(IsMoreThanATenthLater, ComparesWholeHundredths) {
  const struct {
    float reading, earlier;
    bool later;
  } cases[] = {
      {43200.11f, 43200.00f, true},  {43200.10f, 43200.00f, false}, {43200.05f, 43200.00f, false},
      {43200.00f, 43200.00f, false}, {86399.99f, 86399.88f, true},  {0.05f, 86399.99f, false},
      {0.06f, 86399.95f, true},  // 0.11 s, past midnight: the indicator goes on
  };
  for (const auto& c : cases)
    EXPECT_EQ(isMoreThanATenthLater(c.reading, c.earlier), c.later) << c.reading;
}

TEST(ProgressIndicator, AdvancesOnlyAfterMoreThanATenthOfASecond) {
  TestConsole t;
  t.console.setColours(3);
  t.clock.seconds = 43200.0;
  ProgressIndicator indicator;
  indicator.start(t.console);
  const float started = indicator.lastAdvance;

  indicator.turn(t.console);  // the same tick
  EXPECT_EQ(indicator.charIndex, 1);
  t.clock.seconds += 0.06;  // one tick: not yet
  indicator.turn(t.console);
  EXPECT_EQ(indicator.charIndex, 1);
  EXPECT_EQ(indicator.lastAdvance, started);
  t.clock.seconds += 0.06;  // two ticks: 0.11 s
  indicator.turn(t.console);
  EXPECT_EQ(indicator.charIndex, 2);
  EXPECT_GT(indicator.lastAdvance, started);
  // It advances one step per line at most, however long the line took.
  t.clock.seconds += 5;
  indicator.turn(t.console);
  EXPECT_EQ(indicator.charIndex, 3);
}

TEST(ProgressIndicator, WritesItsCharacterForEveryLineAndWrapsFromEightToOne) {
  TestConsole t;
  t.console.setColours(3);
  ProgressIndicator indicator;
  indicator.start(t.console);
  const unsigned char expected[] = {250, 249, 111, 111, 249, 250, 32, 32, 250};
  for (unsigned char character : expected) {
    t.clock.seconds += 0.2;
    t.console.placeCursor(1, 1);
    indicator.turn(t.console);
    const Cell& cell = t.screen().at(8, 15);
    EXPECT_EQ(cell.character, character);
    EXPECT_EQ(cell.foreground, 3);
    EXPECT_EQ(t.screen().cursor, (Cursor{8, 16, true, 6, 7}));
  }
  EXPECT_EQ(indicator.charIndex, 2);
  // Without an advance the same character is written again.
  t.console.writeText("x");
  t.console.placeCursor(8, 15);
  t.console.writeText("x");
  indicator.turn(t.console);
  EXPECT_EQ(t.screen().at(8, 15).character, 250);
}

}  // namespace
}  // namespace morvantic
