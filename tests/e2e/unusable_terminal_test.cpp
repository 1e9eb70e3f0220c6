#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

// A terminal the program cannot draw on is refused before it is touched: one line on standard
// error that says what is wrong, the status 1, the terminal's modes as they were.
TEST(EndToEndUnusableTerminal, IsRefusedWithOneLineThatSaysWhatIsWrong) {
  const struct {
    std::optional<std::string> term;
    std::string redirection;
    std::string message;
  } cases[] = {
      {"dumb", "",
       "morvantic: cannot draw its screen on the terminal type \"dumb\": it cannot place the "
       "cursor"},
      {"no-such-terminal", "",
       "morvantic: does not know the terminal type \"no-such-terminal\": it has no terminfo entry"},
      {std::nullopt, "", "morvantic: needs the terminal type in TERM, which is not set"},
      {"", "", "morvantic: needs the terminal type in TERM, which is empty"},
      {"tmux-256color", "< /dev/null",
       "morvantic: needs a terminal: its standard input is not one"},
      {"tmux-256color", "> /dev/null",
       "morvantic: needs a terminal: its standard output is not one"},
      {"tmux-256color", "< /dev/null > /dev/null",
       "morvantic: needs a terminal: its standard input and output are not terminals"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TmuxSession session({.term = c.term, .redirection = c.redirection});
    EXPECT_EQ(session.waitForExit(), 1);
    const PaneScreen screen = session.capture();
    // The line may wrap in the 80 columns of the pane; the shell's prompt follows it.
    const int rows = static_cast<int>(c.message.size() + 79) / 80;
    std::string shown;
    for (int row = 1; row <= rows; ++row) shown += screen.rowText(row);
    EXPECT_EQ(shown.substr(0, c.message.size()), c.message) << screen.dump();
    EXPECT_TRUE(isBlank(screen, rows, static_cast<int>(c.message.size() % 80) + 1, 80));
    EXPECT_TRUE(promptOnRow(screen, rows + 1)) << screen.dump();
    EXPECT_EQ(session.modesAfter(), session.modesBefore());
  }
}

// A window below 80 x 24 shows a notice in place of the screen, at any time; the program goes
// on underneath and draws the whole screen again once the window is large enough.
TEST(EndToEndUnusableTerminal, AWindowTooSmallShowsANoticeUntilItIsLargeEnough) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  const PaneScreen before = session.capture();
  session.resize(70, 20);
  EXPECT_TRUE(session.waitFor([](const PaneScreen& s) {
    return s.rowText(1, 1, 66) ==
               "Morvantic needs a window of at least 80 x 24 (this one is 70 x 20)" &&
           s.lastNonBlankRow() == 1;
  })) << session.capture().dump();
  session.sendText("abc");  // typed into the form underneath
  session.resize(80, 25);
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) {
    return s.cursorColumn == 31 && s.rowText(5, 28, 30) == "abc";
  })) << session.capture().dump();
  const PaneScreen after = session.capture();
  for (int row = 1; row <= 25; ++row) {
    if (row != 5) {
      EXPECT_EQ(after.rowText(row), before.rowText(row)) << row;
    }
  }
  EXPECT_TRUE(showsText(after, 5, 28, "abc", kHighlightColours));
}

// In a window too narrow for the notice's one line, the notice is wrapped or shortened, never
// cut at the window's edge.
TEST(EndToEndUnusableTerminal, TheNoticeIsWholeInANarrowWindow) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  const struct {
    int columns, rows;
    std::vector<std::string> lines;
  } cases[] = {
      {60, 20, {"Morvantic needs a window of at least 80 x 24 (this one is", "60 x 20)"}},
      {20, 2, {"Morvantic needs", "80 x 24, not 20 x 2"}},
  };
  for (const auto& c : cases) {
    session.resize(c.columns, c.rows);
    EXPECT_TRUE(session.waitFor([&c](const PaneScreen& s) {
      if (s.lastNonBlankRow() != static_cast<int>(c.lines.size())) return false;
      for (std::size_t row = 0; row < c.lines.size(); ++row)
        if (s.rowText(static_cast<int>(row) + 1) !=
            c.lines[row] + std::string(c.columns - c.lines[row].size(), ' '))
          return false;
      return true;
    })) << session.capture().dump();
  }
}

// A terminal that rewraps its rows on a resize shows them elsewhere than the program drew
// them; the program clears the screen before it draws the notice or the screen again.
TEST(EndToEndUnusableTerminal, AShrinkAndAGrowLeaveEveryCellAsDrawn) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  const PaneScreen before = session.capture();
  session.writeToTerminal("\x1b[16;1H\x1b[44mwhat a rewrap left\x1b[1;70Hbehind\x1b[0m");
  session.resize(79, 25);
  EXPECT_TRUE(session.waitFor([](const PaneScreen& s) {
    return s.rowText(1, 1, 66) ==
               "Morvantic needs a window of at least 80 x 24 (this one is 79 x 25)" &&
           s.lastNonBlankRow() == 1 && s.at(16, 1).background != 4;
  })) << session.capture().dump();
  session.resize(80, 25);
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return showsForm(s); }))
      << session.capture().dump();
  const PaneScreen after = session.capture();
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      const ScreenCell& shown = after.at(row, column);
      const ScreenCell& drawn = before.at(row, column);
      EXPECT_EQ(shown.character, drawn.character) << row << "," << column;
      EXPECT_EQ(shown.background, drawn.background) << row << "," << column;
      if (drawn.character != ' ') {
        EXPECT_EQ(shown.foreground, drawn.foreground) << row << "," << column;
      }
    }
}

}  // namespace
}  // namespace morvantic::e2e
