#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "e2e/run_steps.h"
#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

// The expected report of tests/data, written for REPORT.TXT, for the target typed.
std::string expectedReport(std::string_view name, std::string_view target) {
  std::string report = testData(name);
  const std::string written = "Analysis of REPORT.TXT   -  ";
  if (const std::size_t at = report.find(written); at != std::string::npos)
    report.replace(at, written.size(), "Analysis of " + std::string(target) + "   -  ");
  return report;
}

// What a finished run leaves on the screen: the title rows, the three answers (field 3, the
// current one at F10, still in the bar's colours), "Finished...." alone on row 8, the help and
// status rows blank, and the prompt below the closing rule.
void expectFinishedScreen(const PaneScreen& screen, const FormAnswers& answers) {
  expectTitleRows(screen);
  EXPECT_TRUE(showsText(screen, 5, 3, "File Listing to Analyze: ", kLabelColours));
  EXPECT_TRUE(showsText(screen, 5, 28, answers.listing, kValueColours));
  EXPECT_TRUE(showsText(screen, 6, 3, "Name of Report File to Create: ", kLabelColours));
  EXPECT_TRUE(showsText(screen, 6, 34, answers.report, kValueColours));
  EXPECT_TRUE(showsText(screen, 7, 3, "Exclude GIF Files From Analysis? (y/N): ", kLabelColours));
  EXPECT_TRUE(showsText(screen, 7, 43, answers.excludeGif.empty() ? "N" : answers.excludeGif,
                        kHighlightColours));
  EXPECT_TRUE(showsText(screen, 8, 1, "  Finished....", kRunColours));
  EXPECT_TRUE(isBlank(screen, 8, 15, 80));
  EXPECT_TRUE(isBlank(screen, 9, 1, 80));
  // The program's last frame is written again to the terminal's normal screen at the end,
  // every cell of its rows in the program's colours: black but for the bar of field 3.
  for (int row = 1; row <= 10; ++row)
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(screen.at(row, column).background, row == 7 && column == 43 ? 7 : 0)
          << row << "," << column;
  for (int row = 20; row <= 22; ++row) EXPECT_TRUE(isBlank(screen, row, 1, 80));
  EXPECT_TRUE(promptOnRow(screen, 11));
  EXPECT_TRUE(screen.cursorVisible) << "the cursor is given back at the end";
}

struct FullRun {
  const char* what;
  const char* listingData;
  const char* listingHostName;  // where the test puts it, below the working folder
  FormAnswers answers;
  const char* expected;
  const char* reportHostName;  // where the report must land
};

void runInParallel(const std::vector<FullRun>& runs, const SessionOptions& options = {}) {
  std::vector<std::unique_ptr<TmuxSession>> sessions;
  for (const FullRun& run : runs) {
    sessions.push_back(std::make_unique<TmuxSession>(options));
    const std::filesystem::path listing = sessions.back()->folder() / run.listingHostName;
    std::filesystem::create_directories(listing.parent_path());
    copyTestData(run.listingData, listing.parent_path(), listing.filename().string());
  }
  for (std::size_t i = 0; i < runs.size(); ++i)
    ASSERT_TRUE(submitForm(*sessions[i], runs[i].answers)) << runs[i].what;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const FullRun& run = runs[i];
    const TmuxSession& session = *sessions[i];
    SCOPED_TRACE(run.what);
    ASSERT_EQ(session.waitForExit(), 0) << session.capture().dump();
    expectFinishedScreen(session.capture(), run.answers);
    EXPECT_EQ(session.modesAfter(), session.modesBefore());
    const std::string report = readBytes(session.folder() / run.reportHostName);
    EXPECT_EQ(withoutDate(report, run.answers.report),
              expectedReport(run.expected, run.answers.report));
    std::set<std::string> expectedEntries = {run.listingHostName, run.reportHostName};
    for (const std::string& name :
         {std::string(run.listingHostName), std::string(run.reportHostName)})
      if (const auto folder = std::filesystem::path(name).parent_path(); !folder.empty())
        expectedEntries.insert(folder.generic_string());
    EXPECT_EQ(entriesOf(session.folder()), expectedEntries) << "no other file is written";
  }
}

TEST(EndToEndFullRun, ReportsOnRealListingsMatchTheHandCheckedOnes) {
  runInParallel({
      {"a listing of five diskettes with folders",
       "listing_real1.lst",
       "DISKS.LST",
       {"DISKS.LST", "REPORT.TXT", ""},
       "listing_real1.expected",
       "REPORT.TXT"},
      // All 46 files in one month: every share of that month is 100 %, two characters wider.
      {"one month only, typed in small letters",
       "listing_real2.lst",
       "UTILS.LST",
       {"utils.lst", "report.txt", ""},
       "listing_real2.expected",
       "REPORT.TXT"},
      {"in a folder, the report beside it",
       "listing_real3.lst",
       "LISTS/VIEWER.LST",
       {"LISTS\\VIEWER.LST", "LISTS\\OUT.TXT", ""},
       "listing_real3.expected",
       "LISTS/OUT.TXT"},
      {"a long host name found by its 8.3 form, one line of 1989 copied",
       "listing_real4.lst",
       "shareware-disk.listing",
       {"SHAREWAR.LIS", "REPORT.TXT", ""},
       "listing_real4.expected",
       "REPORT.TXT"},
  });
}

TEST(EndToEndFullRun, SmallListingWithAndWithoutGifFiles) {
  runInParallel({
      {"GIF files counted",
       "small_listing.lst",
       "SMALL.LST",
       {"SMALL.LST", "REPORT.TXT", ""},
       "small_listing.expected",
       "REPORT.TXT"},
      {"GIF files counted, answer typed",
       "small_listing.lst",
       "SMALL.LST",
       {"SMALL.LST", "REPORT.TXT", "n"},
       "small_listing.expected",
       "REPORT.TXT"},
      {"GIF files left out",
       "small_listing.lst",
       "SMALL.LST",
       {"SMALL.LST", "REPORT.TXT", "Y"},
       "small_listing_gif.expected",
       "REPORT.TXT"},
      {"GIF files left out, answer in a small letter",
       "small_listing.lst",
       "SMALL.LST",
       {"SMALL.LST", "NOGIF.TXT", "y"},
       "small_listing_gif.expected",
       "NOGIF.TXT"},
  });
}

// The shell's lines from before the program scroll up into the terminal's history at the end,
// in a terminal that keeps no copy of a cleared screen (as xterm and kitty do not).
TEST(EndToEndFullRun, LeavesTheShellsEarlierLinesInTheHistory) {
  TmuxSession session(
      {.shellSetup = "echo 'the shell said this'; echo 'and then this'", .historyOnClear = false});
  copyTestData("small_listing.lst", session.folder(), "SMALL.LST");
  const FormAnswers answers{"SMALL.LST", "REPORT.TXT", "Y"};
  ASSERT_TRUE(submitForm(session, answers));
  ASSERT_EQ(session.waitForExit(), 0) << session.capture().dump();
  const std::string history = session.history();
  EXPECT_NE(history.find("the shell said this\nand then this\n"), std::string::npos) << history;
  expectFinishedScreen(session.capture(), answers);
}

// Nothing of a run needs row 25.
TEST(EndToEndFullRun, WorksInFullOnAn80x24Terminal) {
  runInParallel({{"80 x 24",
                  "small_listing.lst",
                  "SMALL.LST",
                  {"SMALL.LST", "REPORT.TXT", "Y"},
                  "small_listing_gif.expected",
                  "REPORT.TXT"}},
                {.columns = 80, .rows = 24});
}

}  // namespace
}  // namespace morvantic::e2e
