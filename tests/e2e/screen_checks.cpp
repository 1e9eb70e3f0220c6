/*
 * Judges captured screens, with rows and columns counted from 1 and ranges that include both ends.
 * The two bool checks suit polling while a screen is still being drawn; the others explain a
 * mismatch and mostly dump the screen with it. expectTitleScreen builds on expectTitleRows, which
 * builds on showsText and isBlank.
 */
#include "e2e/screen_checks.h"

#include "flow/title_screen.h"

namespace morvantic::e2e {

bool showsTitle(const PaneScreen& screen) {
  // The row count comes first, so that a shorter pane is turned down before row 10 is read. Column
  // 79 is the last cell of the rule.
  return screen.rows >= 10 && screen.rowText(1, 34, 47) == "Morvantic v1.0" &&
         screen.at(10, 79).character == 205;
}

// One typed character moves the cursor to column 29 and makes this false, so wait for it before
// sending keys.
bool showsForm(const PaneScreen& screen) {
  return screen.rows >= 22 && screen.rowText(22, 49, 53) == "<F10>" && screen.cursorVisible &&
         screen.cursorRow == 5 && screen.cursorColumn == 28;
}

::testing::AssertionResult showsText(const PaneScreen& screen, int row, int column,
                                     std::string_view text, Colours colours) {
  // The last column is included: 14 characters from column 34 end at 34 + 14 - 1 = 47.
  const int last = column + static_cast<int>(text.size()) - 1;
  if (screen.rowText(row, column, last) != text)
    return ::testing::AssertionFailure()
           << "row " << row << " from column " << column << " reads \""
           << screen.rowText(row, column, last) << "\", not \"" << text << "\"\n"
           << screen.dump();
  for (int c = column; c <= last; ++c) {
    const ScreenCell& cell = screen.at(row, c);
    // Only the foreground is excused on a blank; its background must still match, or a gap in the
    // highlight bar would go unnoticed.
    const bool colourShows = cell.character != ' ';
    if ((colourShows && cell.foreground != colours.foreground) ||
        cell.background != colours.background)
      return ::testing::AssertionFailure()
             << "row " << row << ", column " << c << " is " << cell.foreground << " on "
             << cell.background << ", not " << colours.foreground << " on " << colours.background;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult isBlank(const PaneScreen& screen, int row, int first, int last) {
  const std::string text = screen.rowText(row, first, last);
  if (text.find_first_not_of(' ') == std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "row " << row << ", columns " << first << "-" << last << " hold \"" << text << "\"\n"
         << screen.dump();
}

void expectTitleRows(const PaneScreen& screen, std::uint8_t rule, bool closingRule) {
  EXPECT_TRUE(showsText(screen, 1, 1, std::string(33, ' ') + "Morvantic v1.0", {15, 0}));
  EXPECT_TRUE(isBlank(screen, 1, 48, 80));
  const std::string credit(kCreditLine);
  // The blanks before the credit plus one give its first column.
  const int creditStart = centringBlanks(static_cast<int>(credit.size())) + 1;
  EXPECT_TRUE(showsText(screen, 2, 1, std::string(creditStart - 1, ' ') + credit, {10, 0}));
  EXPECT_TRUE(isBlank(screen, 2, creditStart + static_cast<int>(credit.size()), 80));
  for (int row : {4, 10}) {
    // Skips the blank at column 80 of row 10 as well as the rule.
    if (row == 10 && !closingRule) continue;
    for (int column = 1; column <= 79; ++column)
      ASSERT_EQ(screen.at(row, column), (ScreenCell{rule, 8, 0, false}))
          << row << ", " << column << "\n"
          << screen.dump();
    EXPECT_EQ(screen.at(row, 80).character, ' ');
  }
}

void expectTitleScreen(const PaneScreen& screen, std::uint8_t rule) {
  expectTitleRows(screen, rule);
  // Rows 5 to 7 are left out because the form's fields stand there. Row 8 shows "Working.." during
  // a scan, so this check does not fit that stage.
  for (int row : {3, 8, 9}) EXPECT_TRUE(isBlank(screen, row, 1, 80));
}

::testing::AssertionResult promptOnRow(const PaneScreen& screen, int row) {
  if (screen.rowText(row) == "$" + std::string(screen.columns - 1, ' ') &&
      screen.lastNonBlankRow() == row)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the prompt is not alone on row " << row << "\n"
                                       << screen.dump();
}

}  // namespace morvantic::e2e
