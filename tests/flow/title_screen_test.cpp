/*
 * Checks the arithmetic that centres a line on 80 columns and the title screen drawn with it. The
 * screen is cleared first, so that rows expected to be blank show what showTitle itself leaves
 * alone.
 */
#include "flow/title_screen.h"

#include <gtest/gtest.h>

#include "support/test_console.h"

namespace morvantic {
namespace {

TEST(CentreLine, BlanksAreFortyLessHalfTheLengthRoundedToEven) {
  // Halves go to the even number: length 15 gives 7.5, rounded to 8, so 32 blanks, while 13 gives
  // 6.5, rounded to 6, so 34.
  const struct {
    int length, blanks;
  } cases[] = {{14, 33}, {15, 32}, {17, 32}, {16, 32}, {13, 34},
               {0, 40},  {80, 0},  {1, 40},  {3, 38}};
  for (const auto& c : cases) EXPECT_EQ(centringBlanks(c.length), c.blanks) << c.length;
}

TEST(ShowTitle, DrawsTitleCreditAndRulesInTheirColours) {
  TestConsole t;
  t.console.clearScreen();
  showTitle(t.console);
  const Screen& s = t.screen();
  EXPECT_EQ(trimRight(t.row(1)), std::string(33, ' ') + "Morvantic v1.0");
  EXPECT_EQ(s.at(1, 34), (Cell{'M', 15, 0, false})) << "the title starts in column 34";
  const std::string credit(kCreditLine);
  EXPECT_EQ(trimRight(t.row(2)),
            std::string(centringBlanks(static_cast<int>(credit.size())), ' ') + credit);
  EXPECT_EQ(s.at(2, 41).foreground, 10);
  for (int row : {4, 10}) {
    // The rule stops at column 79 and leaves the last column blank.
    EXPECT_EQ(t.row(row), std::string(79, '\xCD') + " ") << row;
    EXPECT_EQ(s.at(row, 1).foreground, 8);
  }
  for (int row : {3, 5, 6, 7, 8, 9}) EXPECT_EQ(trimRight(t.row(row)), "") << row;
  EXPECT_EQ(s.cursor.row, 11);
  EXPECT_EQ(s.cursor.column, 1);
}

}  // namespace
}  // namespace morvantic
