/*
 * Drives the program from the form to its last screen and checks the exit status, the final rows
 * and the report on disk. Most cases go through ProgramRun, with scripted keys and a working
 * folder; the out-of-memory cases build the console by hand, so that a terminal or clock that
 * throws can take part. Failures are expected to end with status 0 too, so the cases tell them
 * apart by the message, its row and whether a report exists.
 */
#include "flow/main_sequence.h"

#include <gtest/gtest.h>

#include <new>

#include "support/run_program.h"

namespace morvantic {
namespace {

const std::string kListing =
    "README   TXT      4804 09-29-93   8:37a\r\n"
    "OLDTOOL  COM      9326 04-28-88   4:28p\r\n";

TEST(MainSequence, AnEmptyListingPathEndsAtOnceAndCreatesNothing) {
  WorkingFolder folder;
  ProgramRun run(formKeys("", "REPORT.TXT"));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(folder.entries().empty());
  // No "Finished" here: this ending differs from a complete run, which writes that word on row 8.
  EXPECT_EQ(run.row(8), "");
  EXPECT_EQ(rowText(run.t.terminal.lastFrame, 1), run.t.row(1)) << "the last screen was presented";
}

TEST(MainSequence, ACompleteRunEndsWithFinishedOnRow8AndTheCursorHidden) {
  WorkingFolder folder;
  folder.write("LIST.LST", kListing);
  ProgramRun run(formKeys("LIST.LST", "REPORT.TXT"));
  EXPECT_EQ(run.status, 0);
  // 14 characters and 66 blanks make the full 80 columns, so leftovers of the form on this row
  // would fail the comparison.
  EXPECT_EQ(run.t.row(8), "  Finished...." + std::string(66, ' '));
  EXPECT_EQ(run.t.screen().at(8, 3).foreground, 3);
  EXPECT_FALSE(run.t.screen().cursor.visible);
  EXPECT_EQ(run.row(1), std::string(33, ' ') + "Morvantic v1.0") << "the title rows are unchanged";
  const std::string report = folder.read("REPORT.TXT");
  // Searching backwards from position 0 can match only at the very start, which makes this a check
  // of the prefix.
  EXPECT_EQ(
      report.rfind(
          "Analysis Created By: Morvantic\r\nAnalysis of REPORT.TXT   -  01-15-1994 13:45:07\r\n",
          0),
      0u);
}

TEST(MainSequence, FailuresLandWhereTheCursorStandsAndEndWithStatusZero) {
  const struct {
    const char* what;
    const char* listingBytes;  // nullptr: no listing file
    const char* listing;
    const char* report;
    // The row of the first visible text, not of the cursor. After the form the cursor is on row 5:
    // the general message starts there, while the "Not Found" form skips a row and starts on 6. An
    // empty listing fails with the cursor on row 9, so its text is on row 10.
    int firstRow;
    std::vector<std::string> rows;
    bool reportExists;
  } cases[] = {
      {"a listing that does not exist",
       nullptr,
       "MISSING.LST",
       "REPORT.TXT",
       6,
       {"Error: File MISSING.LST Not Found", "Check to be sure file name exists"},
       false},
      {"an empty report name names the listing",
       "x\r\n",
       "LIST.LST",
       "",
       6,
       {"Error: File LIST.LST Not Found", "Check to be sure file name exists"},
       false},
      {"a report in a missing folder",
       "x\r\n",
       "LIST.LST",
       "NOWHERE\\REPORT.TXT",
       5,
       {"Error - Unspecified error encountered", " ", "Error code =  76 ",
        "Program execution halting."},
       false},
      {"an empty listing",
       "",
       "LIST.LST",
       "REPORT.TXT",
       10,
       {"Error - Attempt to read past end of file", " "},
       true},
  };
  for (const auto& c : cases) {
    WorkingFolder folder;
    // A null pointer makes no file, while an empty string makes a file of zero bytes. The two lead
    // to different messages.
    if (c.listingBytes) folder.write("LIST.LST", c.listingBytes);
    ProgramRun run(formKeys(c.listing, c.report));
    EXPECT_EQ(run.status, 0) << c.what;
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      // The message overwrites the form's rows from column 1 without clearing the rest.
      EXPECT_EQ(run.t.row(c.firstRow + static_cast<int>(i)).substr(0, c.rows[i].size()), c.rows[i])
          << c.what << ", row " << c.firstRow + i;
    EXPECT_EQ(run.t.screen().at(c.firstRow, 1).foreground, 15) << c.what;
    // Only the empty listing fails after the report was opened; in the other cases nothing may be
    // created.
    EXPECT_EQ(folder.exists("REPORT.TXT"), c.reportExists) << c.what;
  }
}

// The end of the listing is met on the first read, after these four lines were written. The error
// must not discard them.
TEST(MainSequence, AnEmptyListingKeepsTheOpeningLinesOfTheReport) {
  WorkingFolder folder;
  folder.write("LIST.LST", "");
  ProgramRun run(formKeys("LIST.LST", "REPORT.TXT"));
  EXPECT_EQ(folder.read("REPORT.TXT"),
            "Analysis Created By: Morvantic\r\n"
            "Analysis of REPORT.TXT   -  01-15-1994 13:45:07\r\n"
            "Files dated other than 1990 through 1993:\r\n"
            "\r\n");
}

// Runs out of memory where the test says: on the form's first key read, or on the scan's first
// clock reading, which comes after the report's opening lines were written.
struct ExhaustedTerminal : ScriptedTerminal {
  using ScriptedTerminal::ScriptedTerminal;
  std::string readKey(bool mayWait) override {
    // Thrown before the base class takes a key, so the form has received no input at all when
    // memory runs out.
    if (failOnKey) throw std::bad_alloc();
    return ScriptedTerminal::readKey(mayWait);
  }
  bool failOnKey = false;
};
struct ExhaustedClock : FakeClock {
  void onReading() override { throw std::bad_alloc(); }
};

TEST(MainSequence, RunningOutOfMemoryIsReportedByTheTrapAndKeepsTheReport) {
  const struct {
    const char* what;
    bool duringForm;
    // The form leaves the cursor in its first field, at row 5, column 28, and the message starts
    // there in the middle of the row. During the scan the cursor stands at the start of row 9.
    int firstRow, firstColumn;
    bool reportExists;
  } cases[] = {
      {"while the form waits for a key", true, 5, 28, false},
      {"during the scan", false, 9, 1, true},
  };
  for (const auto& c : cases) {
    WorkingFolder folder;
    folder.write("LIST.LST", kListing);
    // Terminal and clock are declared before the console that is built on them, so they are
    // destroyed after it.
    ExhaustedTerminal terminal(formKeys("LIST.LST", "REPORT.TXT"));
    terminal.failOnKey = c.duringForm;
    ExhaustedClock clock;
    Console console(terminal, clock);
    Files files;
    // Starts at -1 so that the check for 0 fails if the call threw and assigned nothing.
    int status = -1;
    EXPECT_NO_THROW(status = runMainSequence(console, files)) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    const Screen& screen = console.screen();
    // The exception reaches the trap as error code 7 and takes the general form of the message.
    const std::string lines[] = {"Error - Unspecified error encountered", " ", "Error code =  7 ",
                                 "Program execution halting."};
    for (int i = 0; i < 4; ++i) {
      // Only the first line starts at the cursor; after its line end the others start in column 1.
      // In the form case the 37 characters of the first line fill columns 28 to 64.
      const int column = i == 0 ? c.firstColumn : 1;
      EXPECT_EQ(
          rowText(screen, c.firstRow + i, column, column + static_cast<int>(lines[i].size()) - 1),
          lines[i])
          << c.what << ", row " << c.firstRow + i;
    }
    EXPECT_EQ(screen.at(c.firstRow, c.firstColumn).foreground, 15) << c.what;
    EXPECT_EQ(folder.exists("REPORT.TXT"), c.reportExists) << c.what;
    if (c.reportExists) {
      EXPECT_EQ(folder.read("REPORT.TXT").rfind("Analysis Created By: Morvantic\r\n", 0), 0u)
          << "the opening lines were written out";
    }
    // The terminal's last frame is compared with the console's own screen, since a message that
    // was written but not presented would not be seen by the user.
    EXPECT_EQ(rowText(terminal.lastFrame, c.firstRow), rowText(screen, c.firstRow))
        << c.what << ": the last screen was presented";
  }
}

}  // namespace
}  // namespace morvantic
