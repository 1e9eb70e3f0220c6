#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "e2e/run_steps.h"
#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"
#include "support/temp_folder.h"

namespace morvantic::e2e {
namespace {

// A print spooler of the test's own, first on PATH: it keeps what it is given in a file
// beside it and ends with the status given (none: no spooler on PATH at all).
struct Spooler {
  std::optional<int> exitStatus;
  TempFolder folder;

  explicit Spooler(std::optional<int> status) : exitStatus(status) {
    if (!exitStatus) return;
    folder.write("lp", "#!/bin/sh\n/bin/cat > '" + folder.at("printed") + "'\nexit " +
                           std::to_string(*exitStatus) + "\n");
    ::chmod(folder.at("lp").c_str(), 0755);
  }
  std::string path() const { return "PATH=" + folder.path(); }
  std::string printed() const { return folder.read("printed"); }
};

struct PrinterRun {
  const char* what;
  const char* target;
  std::optional<int> spoolerStatus;
  std::vector<std::string> messageRows;  // from row 5 or row 9; none: the run finished
  int messageRow;
};

TEST(EndToEndPrinter, TheReportGoesToTheSpoolerAndItsFailuresAreReported) {
  const PrinterRun runs[] = {
      {"printed whole", "LPT1", 0, {}, 0},
      {"another printer name, in small letters", "prn", 0, {}, 0},
      // The first write fails, right after the files were opened.
      {"no spooler",
       "LPT1",
       std::nullopt,
       {"Error - Unspecified error encountered", " ", "Error code =  24 ",
        "Program execution halting."},
       5},
      // Everything was written; closing the printer fails.
      {"the spooler fails",
       "LPT1",
       3,
       {"Error - Unspecified error encountered", " ", "Error code =  25 ",
        "Program execution halting."},
       9},
  };
  std::vector<std::unique_ptr<Spooler>> spoolers;
  std::vector<std::unique_ptr<TmuxSession>> sessions;
  for (const PrinterRun& run : runs) {
    spoolers.push_back(std::make_unique<Spooler>(run.spoolerStatus));
    sessions.push_back(
        std::make_unique<TmuxSession>(SessionOptions{.environment = {spoolers.back()->path()}}));
    copyTestData("small_listing.lst", sessions.back()->folder(), "SMALL.LST");
  }
  for (std::size_t i = 0; i < sessions.size(); ++i)
    ASSERT_TRUE(submitForm(*sessions[i], {"SMALL.LST", runs[i].target, ""}));
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const PrinterRun& run = runs[i];
    const TmuxSession& session = *sessions[i];
    SCOPED_TRACE(run.what);
    EXPECT_EQ(session.waitForExit(), 0) << "nothing hangs";
    const PaneScreen screen = session.capture();
    if (run.messageRows.empty()) {
      EXPECT_TRUE(showsText(screen, 8, 3, "Finished....", kRunColours));
    } else {
      for (std::size_t row = 0; row < run.messageRows.size(); ++row)
        EXPECT_TRUE(showsText(screen, run.messageRow + static_cast<int>(row), 1,
                              run.messageRows[row], kMessageColours));
    }
    if (run.spoolerStatus) {
      std::string expected = testData("small_listing.expected");
      expected.replace(expected.find("REPORT.TXT"), 10, run.target);
      EXPECT_EQ(withoutDate(spoolers[i]->printed(), run.target), expected);
    }
    EXPECT_EQ(entriesOf(session.folder()), std::set<std::string>{"SMALL.LST"})
        << "no file stands in for the printer";
  }
}

}  // namespace
}  // namespace morvantic::e2e
