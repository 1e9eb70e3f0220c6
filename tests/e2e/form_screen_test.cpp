#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/run_steps.h"
#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

struct FieldPlace {
  int row;
  int column;
  int width;
  std::string help;
};
const FieldPlace kFields[] = {
    {5, 28, 45, " Please enter the full path/filename of the file listing to be analyzed."},
    {6, 34, 45, " Please enter name for report output file, or enter LPT1 to send to printer."},
    {7, 43, 1, " Should GIF files be excluded from statistics?"},
};

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Presses one key of a case: "=text" types the text, anything else is a tmux key name.
void press(const TmuxSession& session, std::string_view key) {
  if (key.starts_with('='))
    session.sendText(key.substr(1));
  else
    session.sendKeys({key});
}

bool barOn(const PaneScreen& screen, int field) {
  const FieldPlace& place = kFields[field - 1];
  return screen.cursorRow == place.row && screen.cursorColumn == place.column &&
         screen.rowText(20, 2, 78) == padded(place.help, 77);
}

TEST(EndToEndForm, IsDrawnBetweenTheRulesInItsColours) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  const PaneScreen screen = session.capture();
  expectTitleRows(screen);
  EXPECT_TRUE(showsText(screen, 5, 1, "  File Listing to Analyze: ", kLabelColours));
  EXPECT_TRUE(showsText(screen, 5, 28, std::string(45, ' '), kHighlightColours));
  EXPECT_TRUE(showsText(screen, 5, 73, std::string(8, ' '), kLabelColours));
  EXPECT_TRUE(showsText(screen, 6, 1, "  Name of Report File to Create: ", kLabelColours));
  EXPECT_TRUE(showsText(screen, 6, 34, std::string(45, ' '), kValueColours));
  EXPECT_TRUE(showsText(screen, 7, 1, "  Exclude GIF Files From Analysis? (y/N): ", kLabelColours));
  EXPECT_TRUE(showsText(screen, 7, 43, "N", kValueColours));
  EXPECT_TRUE(isBlank(screen, 7, 44, 80));
  // The help line is a white bar from column 2 to 78, its text from column 3.
  EXPECT_TRUE(showsText(screen, 20, 1, " ", kLabelColours));
  EXPECT_TRUE(showsText(screen, 20, 2, padded(kFields[0].help, 77), kHighlightColours));
  EXPECT_TRUE(showsText(screen, 20, 79, "  ", kLabelColours));
  EXPECT_TRUE(
      showsText(screen, 22, 1, " Use Arrows,TAB Or ENTER To Move Highlight Bar, ", kLabelColours));
  EXPECT_TRUE(showsText(screen, 22, 49, "<F10>", kKeyColours));
  EXPECT_TRUE(showsText(screen, 22, 54, " When Done Entering Data", kLabelColours));
  for (int row : {3, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 23, 24, 25})
    EXPECT_TRUE(isBlank(screen, row, 1, 80));
  EXPECT_TRUE(screen.cursorVisible);
  EXPECT_FALSE(session.bellRang());
}

// Each key moves the bar as a person sees it: the field left shows its text in green on
// black, the new one is the blue-on-white bar with the cursor on its first cell, and the help
// line follows.
TEST(EndToEndForm, BarAndHelpLineFollowTheMovingKeys) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  session.sendText("abc");
  const struct {
    const char* key;
    int from;
    int to;
  } moves[] = {
      {"Tab", 1, 2},  {"Enter", 2, 3}, {"Down", 3, 1}, {"Up", 1, 3},
      {"BTab", 3, 2}, {"Up", 2, 1},    {"BTab", 1, 3}, {"Tab", 3, 1},
  };
  const std::string values[] = {"abc", "", "N"};
  for (const auto& move : moves) {
    SCOPED_TRACE(std::string(move.key) + " from field " + std::to_string(move.from));
    session.sendKeys({move.key});
    ASSERT_TRUE(session.waitFor([&](const PaneScreen& s) { return barOn(s, move.to); }))
        << session.capture().dump();
    const PaneScreen screen = session.capture();
    const FieldPlace& left = kFields[move.from - 1];
    const FieldPlace& now = kFields[move.to - 1];
    EXPECT_TRUE(showsText(screen, left.row, left.column, padded(values[move.from - 1], left.width),
                          kValueColours));
    EXPECT_TRUE(showsText(screen, now.row, now.column, padded(values[move.to - 1], now.width),
                          kHighlightColours));
    EXPECT_TRUE(showsText(screen, 20, 2, padded(now.help, 77), kHighlightColours));
  }
  EXPECT_FALSE(session.bellRang());
}

// Typing, Ins, Del and Backspace change the cells; what F10 stores shows in the message that
// names the listing (no such file exists).
TEST(EndToEndForm, EditingKeysChangeTheCellsAndTheStoredValue) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  const struct {
    std::vector<std::string> keys;  // a key name, or "=text" typed as it stands
    const char* shown;              // field 1 from column 28
    int cursorColumn;
  } steps[] = {
      {{"=abc"}, "abc", 31},
      {{"Left", "Left", "DC"}, "ac ", 29},  // Del: the rest moves left, the cursor stays
      {{"IC", "=x"}, "axc", 30},            // insert mode
      {{"BSpace"}, "ac ", 29},              // the character before the cursor goes
      {{"IC", "=b"}, "ab ", 30},            // overwrite again: 'c' is replaced
      {{"Right", "=d"}, "ab d", 32},        // a cell never typed into shows blank
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.shown);
    for (const std::string& key : step.keys) press(session, key);
    ASSERT_TRUE(session.waitFor([&](const PaneScreen& s) {
      return s.cursorColumn == step.cursorColumn &&
             s.rowText(5, 28, 27 + static_cast<int>(std::string(step.shown).size())) == step.shown;
    })) << session.capture().dump();
    EXPECT_TRUE(showsText(session.capture(), 5, 28, padded(step.shown, 45), kHighlightColours));
  }
  EXPECT_FALSE(session.bellRang());
  session.sendKeys({"F10"});
  ASSERT_EQ(session.waitForExit(), 0);
  // The empty cell adds nothing to the value.
  EXPECT_TRUE(showsText(session.capture(), 6, 1, "Error: File abd Not Found", kMessageColours));
}

// A refusal rings the terminal's bell; keys the form does not know do nothing, and ring nothing.
TEST(EndToEndForm, RefusalsRingTheBellAndUnknownKeysDoNothing) {
  const struct {
    const char* what;
    std::vector<std::string> before;  // typed first, without a refusal
    const char* refused;
    int cursorColumn;  // where the cursor stands before and after
  } cases[] = {
      {"Left on the first cell", {}, "Left", 28},
      {"Backspace on the first cell", {}, "BSpace", 28},
      {"Right on field 3's one cell", {"Tab", "Tab"}, "Right", 43},
      {"typing into field 1's last cell", {"=" + std::string(44, 'a')}, "=z", 72},
  };
  std::vector<std::unique_ptr<TmuxSession>> sessions;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    sessions.push_back(std::make_unique<TmuxSession>());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const TmuxSession& session = *sessions[i];
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
    for (const std::string& key : c.before) press(session, key);
    ASSERT_TRUE(session.waitFor([&](const PaneScreen& s) {
      return s.cursorColumn == c.cursorColumn;
    })) << session.capture().dump();
    EXPECT_FALSE(session.bellRang());
    press(session, c.refused);
    EXPECT_TRUE(session.waitFor([&](const PaneScreen&) { return session.bellRang(); }, 3s));
    EXPECT_EQ(session.capture().cursorColumn, c.cursorColumn);
  }
  // The 45th character is stored all the same.
  EXPECT_EQ(sessions[3]->capture().rowText(5, 28, 72), std::string(44, 'a') + "z");

  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  const PaneScreen before = session.capture();
  session.sendText("_/*~");
  session.sendKeys({"F1", "F9", "Home", "End", "PPage", "NPage"});
  session.sendText("q");  // handled after all of the above
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.cursorColumn == 29; }))
      << session.capture().dump();
  const PaneScreen after = session.capture();
  EXPECT_EQ(after.rowText(5, 28, 30), "q  ");
  for (int row = 1; row <= 25; ++row) {
    if (row != 5) {
      EXPECT_EQ(after.rowText(row), before.rowText(row)) << row;
    }
  }
  EXPECT_FALSE(session.bellRang());
}

// A key pressed with Shift, Ctrl or Alt is not the plain key: none of them ends the form,
// moves, deletes or types, and Ctrl-J is not Enter. Esc and a key in one burst is that key with
// Alt. Only the plain key acts.
TEST(EndToEndForm, ModifiedKeysDoNothing) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  session.sendText("abc");
  session.sendKeys({"Left"});
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.cursorColumn == 30; }))
      << session.capture().dump();
  const PaneScreen before = session.capture();
  for (const char* key :
       {"S-F10", "C-F10", "M-F10", "C-Left", "S-Left", "M-Left", "C-Right", "S-Up", "C-Down",
        "M-Up", "C-DC", "S-DC", "C-j", "M-x", "M-Enter", "C-IC"})
    session.sendKeys({key});
  session.sendBytes("\x1b\x1b[D");     // Esc and a sequence: Alt-Left
  session.sendBytes("\x1b[27;5;13~");  // Ctrl-Enter, in the modifyOtherKeys form
  session.sendBytes("\x1b[97;5u");     // Ctrl-a, in the kitty form
  session.sendBytes("\x1b[9;5u");      // Ctrl-Tab, likewise
  session.sendText("q");               // handled after all of the above: it replaces the 'c'
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.cursorColumn == 31; }))
      << session.capture().dump();
  const PaneScreen after = session.capture();
  EXPECT_TRUE(showsText(after, 5, 28, padded("abq", 45), kHighlightColours)) << after.dump();
  for (int row = 1; row <= 25; ++row) {
    if (row != 5) {
      EXPECT_EQ(after.rowText(row), before.rowText(row)) << row;
    }
  }
  EXPECT_FALSE(session.exitStatus().has_value()) << "a modified F10 ended the form";
  EXPECT_FALSE(session.bellRang());
  // The plain forms act: Enter moves on, and F10 in the kitty form ends the form.
  session.sendBytes("\x1b[13u");
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return barOn(s, 2); }))
      << session.capture().dump();
  session.sendKeys({"F10"});
  EXPECT_EQ(session.waitForExit(), 0);
}

}  // namespace
}  // namespace morvantic::e2e
