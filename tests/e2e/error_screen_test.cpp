/*
 * Drives the program in tmux sessions through runs that fail, and checks what the user is left
 * with: the message at the right row and column, the shell prompt below it, the terminal modes
 * restored and the right files in the folder. A table describes each failure; one session per
 * entry gets its files, then its form answers, and is examined after it exits. A separate test
 * looks at the progress indicator, whose character varies.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "e2e/run_steps.h"
#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

// Rows and columns count from 1, and the text must stand there in the given colours. Cells not
// named by an entry are not checked by it.
struct ScreenText {
  int row;
  int column;
  std::string text;
  Colours colours = kMessageColours;
};

struct ErrorRun {
  const char* what;
  std::map<std::string, std::string> files;  // host name -> bytes, in the working folder
  FormAnswers answers;
  std::vector<ScreenText> screen;  // row 10's rule is checked here, where a message leaves it
  // In these cases the prompt is on row 11, just below the rule, unless the message reaches that
  // far; then it is on the row after the message. A message ending on row 11 gives 12.
  int promptRow;
  std::optional<std::string> report;  // REPORT.TXT with the date placeholder; none: no file
};

// The two blanks before the number and the one after it are part of the text. With a one-digit
// code it is 16 characters long, so on row 10 it leaves the rule visible from column 17.
std::string generalMessageRows(int code) {
  return "Error code =  " + std::to_string(code) + " ";
}

// Only the first row starts at the given column, where the cursor stood; the others start at
// column 1. With (8, 16, 6) the message begins on row 8 after the progress text, and its code
// lands on row 10, over the rule.
std::vector<ScreenText> generalMessage(int row, int column, int code) {
  return {{row, column, "Error - Unspecified error encountered"},
          {row + 1, 1, " "},
          {row + 2, 1, generalMessageRows(code)},
          {row + 3, 1, "Program execution halting."}};
}

std::vector<ScreenText> plus(std::vector<ScreenText> rows, std::vector<ScreenText> more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// A listing with one good line, so that a case using it can fail only because of the names
// entered.
const std::string kSmall = crlfLines({"README   TXT      4804 09-29-93   8:37a"});
// A file dated before 1990, whose line the scan copies into the report. Finding it there shows how
// far the scan came before it failed.
const std::string kOld89 = "LETTER   TXT      1219 11-05-89   7:13p";
const std::string kRule = "\xCD";
constexpr Colours kRuleColours{8, 0};

// One byte stands for one screen cell, so the result covers exactly the given number of columns.
std::string rule(int columns) {
  std::string text;
  for (int i = 0; i < columns; ++i) text += kRule;
  return text;
}

// The trap writes from where the cursor stands and clears nothing else; every case says what
// the screen shows, what report is left behind and that no other file appeared.
TEST(EndToEndErrorScreens, EachFailureLandsWhereTheRunStoodAndLeavesItsReport) {
  // In the size case, 33553919 / 1024 is just under 32767.5 and rounds to 32767, the largest
  // signed 16-bit value, while 33553920 gives exactly 32767.5 and rounds to 32768. The 1988 line
  // after it must be missing from the report, which proves that the scan stopped there. A case
  // whose message covers part of row 10 must list what is left of the rule itself, up to column
  // 79.
  const std::vector<ErrorRun> runs = {
      {"a listing that does not exist",
       {},
       {"NOSUCH.LST", "REPORT.TXT", ""},
       {{6, 1, "Error: File NOSUCH.LST Not Found"},
        {7, 1, "Check to be sure file name exists"},
        {5, 3, "File Listing to Analyze: ", kLabelColours}},
       11,
       std::nullopt},
      {"an empty report name: the listing is reported missing",
       {{"SMALL.LST", kSmall}},
       {"SMALL.LST", "", ""},
       {{6, 1, "Error: File SMALL.LST Not Found"}, {7, 1, "Check to be sure file name exists"}},
       11,
       std::nullopt},
      {"a name no file can have",
       {},
       {"A.B.C", "REPORT.TXT", ""},
       {{6, 1, "Error - Bad File Name"},
        {7, 1, " "},
        {8, 1, "One of the file names specified is invalid."},
        {9, 1, "Change the name to a valid DOS file name."}},
       11,
       std::nullopt},
      {"an empty listing",
       {{"EMPTY.LST", ""}},
       {"EMPTY.LST", "REPORT.TXT", ""},
       {{8, 1, "  Working..", kRunColours},
        {10, 1, "Error - Attempt to read past end of file"},
        {10, 41, rule(39), kRuleColours}},
       11,
       openingLines("REPORT.TXT")},
      {"a report in a folder that does not exist",
       {{"SMALL.LST", kSmall}},
       {"SMALL.LST", "NOWHERE\\REPORT.TXT", ""},
       generalMessage(5, 1, 76),
       11,
       std::nullopt},
      {"the printer's name with a colon",
       {{"SMALL.LST", kSmall}},
       {"SMALL.LST", "LPT1:", ""},
       generalMessage(5, 1, 68),
       11,
       std::nullopt},
      {"the listing named as the report",
       {{"SMALL.LST", kSmall}},
       {"SMALL.LST", "small.lst", ""},
       generalMessage(5, 1, 55),
       11,
       std::nullopt},
      // The size one above the largest whose kilobytes fit 16 bits, after one that fits.
      {"a size too large during the scan",
       {{"BIG.LST", crlfLines({kOld89, "FITS     DAT  33553919 05-01-92   1:00p",
                               "HUGE     DAT  33553920 05-01-92   1:00p",
                               "OLDTOOL  COM      9326 04-28-88   4:28p"})}},
       {"BIG.LST", "REPORT.TXT", ""},
       plus({{8, 1, "  Working..   ", kRunColours}, {10, 17, rule(63), kRuleColours}},
            generalMessage(8, 16, 6)),
       12,
       openingLines("REPORT.TXT") + crlfLines({kOld89})},
      // Every share is then 0 divided by 0; the report stops right after the first count.
      {"a listing with no file counted",
       {{"NONE.LST", crlfLines({" Volume in drive A has no label", "",
                                "NOMONTH  TXT      1024 00-01-92   1:00p",
                                "        1 file(s)       1024 bytes"})}},
       {"NONE.LST", "REPORT.TXT", ""},
       plus({{8, 1, "  Printing Report.....", kRunColours}, {10, 17, rule(63), kRuleColours}},
            generalMessage(9, 1, 6)),
       13,
       openingLines("REPORT.TXT") +
           crlfLines({"", "", "File stats for 1990 and 1991:", "",
                      "90  File   %    Apx  'K'   %        91  File   %    Apx 'K'    %",
                      "==  ==== =====  ======== =====      ==  ==== =====  ======== =====", ""}) +
           " 1     0 "},
  };

  // The files must be in place before the form is submitted, as the program opens the listing
  // right after that.
  std::vector<std::unique_ptr<TmuxSession>> sessions;
  for (const ErrorRun& run : runs) {
    sessions.push_back(std::make_unique<TmuxSession>());
    for (const auto& [name, bytes] : run.files) writeBytes(sessions.back()->folder() / name, bytes);
  }
  // All forms are submitted before any exit is awaited, so the runs overlap and the test does not
  // wait for them one after another.
  for (std::size_t i = 0; i < runs.size(); ++i)
    ASSERT_TRUE(submitForm(*sessions[i], runs[i].answers)) << runs[i].what;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const ErrorRun& run = runs[i];
    const TmuxSession& session = *sessions[i];
    SCOPED_TRACE(run.what);
    // The program ends with status 0 even after an error; only the screen and the files tell of
    // the failure.
    EXPECT_EQ(session.waitForExit(), 0) << session.capture().dump();
    const PaneScreen screen = session.capture();
    expectTitleRows(screen, 205, false);
    bool messageOnRow10 = false;
    for (const ScreenText& text : run.screen) {
      EXPECT_TRUE(showsText(screen, text.row, text.column, text.text, text.colours));
      messageOnRow10 |= text.row == 10;
    }
    // With no message on row 10, the rule must have survived whole, over columns 1 to 79.
    if (!messageOnRow10) {
      EXPECT_TRUE(showsText(screen, 10, 1, rule(79), kRuleColours));
    }
    EXPECT_TRUE(promptOnRow(screen, run.promptRow));
    EXPECT_EQ(session.modesAfter(), session.modesBefore());

    // Built from the files put in and the report, if one is due. Comparing whole sets finds a
    // missing file as well as a stray one, such as a report created before the failure.
    std::set<std::string> expectedEntries;
    for (const auto& [name, bytes] : run.files) {
      expectedEntries.insert(name);
      EXPECT_EQ(readBytes(session.folder() / name), bytes) << name << " is unchanged";
    }
    if (run.report) {
      expectedEntries.insert("REPORT.TXT");
      // The report carries the date of the run, so it is replaced by the placeholder before
      // comparing.
      EXPECT_EQ(withoutDate(readBytes(session.folder() / "REPORT.TXT"), "REPORT.TXT"), *run.report);
    }
    EXPECT_EQ(entriesOf(session.folder()), expectedEntries);
  }
}

// The indicator stands in column 15 when a line's size fails, just before the message.
TEST(EndToEndErrorScreens, TheIndicatorShowsBeforeAScanFailure) {
  TmuxSession session;
  // The first line already has a size beyond the limit, so the scan fails with the indicator just
  // drawn.
  writeBytes(session.folder() / "BIG.LST", crlfLines({"HUGE     DAT  99999999 05-01-92   1:00p"}));
  ASSERT_TRUE(submitForm(session, {"BIG.LST", "REPORT.TXT", ""}));
  ASSERT_EQ(session.waitForExit(), 0);
  // "  Working..   " fills columns 1 to 14, which puts the indicator in column 15 and the message
  // in 16.
  const ScreenCell indicator = session.capture().at(8, 15);
  // Any of the four characters passes, because the test does not fix which one the indicator had
  // reached.
  EXPECT_TRUE(std::set<int>({' ', 250, 249, 'o'}).count(indicator.character))
      << int{indicator.character};
  EXPECT_EQ(indicator.background, 0);
}

}  // namespace
}  // namespace morvantic::e2e
