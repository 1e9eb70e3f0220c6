#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "e2e/run_steps.h"
#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

TEST(EndToEndTitleScreen, ShowsTitleCreditAndRulesInTheirColours) {
  const struct {
    const char* term;
    const char* lang;
    std::uint8_t rule;  // what the double rule reads as
  } cases[] = {
      {"tmux-256color", "C.UTF-8", 205},  // sixteen colours, code page 437 glyphs
      {"xterm", "C.UTF-8", 205},          // eight colours: bright is bold
      {"tmux-256color", "C", '='},        // no UTF-8: ASCII stand-ins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.lang);
    TmuxSession session({.term = c.term, .lang = c.lang});
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) {
      return s.rowText(1, 34, 47) == "Morvantic v1.0";
    })) << session.capture().dump();
    ASSERT_TRUE(session.waitFor([&](const PaneScreen& s) {
      return s.at(10, 79).character == c.rule;
    })) << session.capture().dump();
    expectTitleScreen(session.capture(), c.rule);
  }
}

TEST(EndToEndTitleScreen, F10EndsWithStatusZeroLeavingTheLastScreenAndTheModes) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  const PaneScreen running = session.capture();
  session.sendKeys({"F10"});
  ASSERT_EQ(session.waitForExit(), 0);

  const PaneScreen after = session.capture();
  // The form blanks its help and status rows when it closes; rows 1 to 10 stay as they were.
  const int last = 10;
  for (int row = 1; row <= last; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (running.at(row, column).character == ' ') continue;
      ASSERT_EQ(after.at(row, column), running.at(row, column)) << row << ", " << column << "\n"
                                                                << after.dump();
    }
  EXPECT_TRUE(promptOnRow(after, last + 1));
  EXPECT_TRUE(after.cursorVisible);
  EXPECT_EQ(session.modesAfter(), session.modesBefore());
  EXPECT_NE(session.modesAfter().find(" icanon"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(session.folder())) << "an empty listing name opens nothing";
}

// For terminals that keep F10 for a menu of their own. An Esc alone is a key that does
// nothing; only Esc and 0 arriving together are F10.
TEST(EndToEndTitleScreen, EscAndZeroTogetherAreF10) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  const PaneScreen before = session.capture();
  session.sendKeys({"Escape"});
  // Well past the time the rest of an escape sequence may take.
  std::this_thread::sleep_for(300ms);
  session.sendText("0");
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.cursorColumn == 29; }))
      << "the 0 typed after the Esc went into the field\n"
      << session.capture().dump();
  const PaneScreen typed = session.capture();
  EXPECT_FALSE(session.exitStatus().has_value());
  EXPECT_TRUE(showsText(typed, 5, 28, "0", kHighlightColours));
  for (int row = 1; row <= 25; ++row)
    if (row != 5) {
      EXPECT_EQ(typed.rowText(row), before.rowText(row)) << row;
    }
  EXPECT_FALSE(session.bellRang());

  session.sendKeys({"Escape", "0"});
  EXPECT_EQ(session.waitForExit(), 0);
  // The form ended with "0" as the listing's name, which the run then looked for.
  EXPECT_TRUE(showsText(session.capture(), 6, 1, "Error: File 0 Not Found", kMessageColours));
}

TEST(EndToEndTitleScreen, CursorShapeIsSetAndGivenBackAtTheEnd) {
  TmuxSession session({.recordOutput = true});
  ASSERT_TRUE(session.waitFor(showsTitle)) << session.capture().dump();
  EXPECT_TRUE(session.capture().cursorVisible);
  session.sendKeys({"F10"});
  ASSERT_EQ(session.waitForExit(), 0);
  const std::string output = session.output();
  const std::size_t underline = output.find("\x1b[4 q");   // the model's cursor: scan lines 6-7
  const std::size_t leaving = output.find("\x1b[?1049l");  // back to the normal screen
  ASSERT_NE(underline, std::string::npos);
  ASSERT_NE(leaving, std::string::npos);
  EXPECT_LT(underline, leaving);
  // tmux-256color's own reset, then its "cursor normal".
  EXPECT_NE(output.find("\x1b[2 q\x1b[34h\x1b[?25h", leaving), std::string::npos);
}

TEST(EndToEndTerminalSize, RunsOn80x24AndRefusesSmallerTerminals) {
  {
    TmuxSession session({.columns = 80, .rows = 24});
    ASSERT_TRUE(session.waitFor(showsTitle)) << session.capture().dump();
    session.sendKeys({"F10"});
    EXPECT_EQ(session.waitForExit(), 0);
  }
  for (auto [columns, rows] : {std::pair{70, 20}, std::pair{80, 23}, std::pair{79, 25}}) {
    TmuxSession session({.columns = columns, .rows = rows});
    EXPECT_EQ(session.waitForExit(), 1);
    const std::string expected =
        "morvantic: needs a terminal of at least 80 columns and 24 rows (this one has " +
        std::to_string(columns) + " x " + std::to_string(rows) + ")";
    const PaneScreen screen = session.capture();
    const std::string wrapped =
        screen.rowText(1) + screen.rowText(2);  // the line is longer than a row
    EXPECT_EQ(wrapped.substr(0, expected.size()), expected) << screen.dump();
  }
}

TEST(EndToEndTerminalSize, ResizeRepaintsTheWholeScreen) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsTitle)) << session.capture().dump();
  session.resize(100, 30);
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) {
    return s.columns == 100 && showsTitle(s);
  })) << session.capture().dump();
  session.resize(80, 25);
  ASSERT_TRUE(
      session.waitFor([](const PaneScreen& s) { return s.columns == 80 && showsTitle(s); }));
  expectTitleScreen(session.capture(), 205);
}

}  // namespace
}  // namespace morvantic::e2e
