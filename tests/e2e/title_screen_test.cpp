#include "flow/title_screen.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

bool showsTitle(const PaneScreen& screen) {
  return screen.rows >= 10 && screen.rowText(1, 34, 47) == "Morvantic v1.0" &&
         screen.at(10, 79).character == 205;
}

// The title screen as the program draws it, read back from the terminal cell by cell.
void expectTitleScreen(const PaneScreen& screen, std::uint8_t rule) {
  const std::string title = "Morvantic v1.0";
  for (int column = 1; column <= 80; ++column) {
    const bool inTitle = column >= 34 && column < 34 + static_cast<int>(title.size());
    const ScreenCell cell = screen.at(1, column);
    EXPECT_EQ(cell.character, inTitle ? title[static_cast<std::size_t>(column - 34)] : ' ')
        << column;
    // A blank's foreground does not show, and the terminal library need not send it.
    if (inTitle) {
      EXPECT_EQ(cell.foreground, 15) << column;
    }
    EXPECT_EQ(cell.background, 0) << "row 1, column " << column;
  }
  const std::string credit(kCreditLine);
  const int creditStart = centringBlanks(static_cast<int>(credit.size())) + 1;
  EXPECT_EQ(screen.rowText(2, creditStart, creditStart + static_cast<int>(credit.size()) - 1),
            credit);
  EXPECT_EQ(screen.at(2, creditStart),
            (ScreenCell{static_cast<std::uint8_t>(credit[0]), 10, 0, false}));
  for (int row : {4, 10}) {
    for (int column = 1; column <= 79; ++column)
      ASSERT_EQ(screen.at(row, column), (ScreenCell{rule, 8, 0, false})) << row << ", " << column;
    EXPECT_EQ(screen.at(row, 80).character, ' ');
  }
  for (int row : {3, 8, 9}) EXPECT_EQ(screen.rowText(row), std::string(80, ' ')) << row;
}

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
  ASSERT_TRUE(session.waitFor(showsTitle)) << session.capture().dump();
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
  EXPECT_EQ(after.rowText(last + 1, 1, 2), "$ ") << "the prompt comes right below the last row\n"
                                                 << after.dump();
  EXPECT_EQ(session.modesAfter(), session.modesBefore());
  EXPECT_NE(session.modesAfter().find(" icanon"), std::string::npos);
}

TEST(EndToEndTitleScreen, EscAndZeroTogetherAreF10) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsTitle)) << session.capture().dump();
  session.sendKeys({"Escape", "0"});
  EXPECT_EQ(session.waitForExit(), 0);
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

TEST(EndToEndSignals, EndTheRunWithTheirStatusAndRestoreTheTerminal) {
  const struct {
    const char* name;
    int signal;  // 0: Ctrl-C typed
    int status;
  } cases[] = {{"Ctrl-C", 0, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession session;
    ASSERT_TRUE(session.waitFor(showsTitle)) << session.capture().dump();
    if (c.signal == 0) {
      session.sendKeys({"C-c"});
    } else {
      ASSERT_GT(session.programPid(), 0);
      ::kill(session.programPid(), c.signal);
    }
    EXPECT_EQ(session.waitForExit(), c.status);
    EXPECT_EQ(session.modesAfter(), session.modesBefore());
    EXPECT_TRUE(showsTitle(session.capture())) << session.capture().dump();
  }
}

TEST(EndToEndSignals, ProgramEndsWhenItsTerminalGoesAway) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsTitle)) << session.capture().dump();
  const int pid = session.programPid();
  ASSERT_GT(pid, 0);
  session.hangUp();
  EXPECT_FALSE(processRunning(pid)) << "the program outlived its terminal";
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
