#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/failure_code.h"
#include "support/listing_line.h"
#include "support/print_spooler.h"
#include "support/run_program.h"

namespace morvantic {
namespace {

constexpr int kReport = 3;

// The printer against a real spooler: one scheduler for the suite, with a queue that prints, one
// that refuses jobs and one that is stopped. Each test names the queue `lp` sends to in LPDEST,
// as a user would. The stand-in spoolers of printer_test.cpp cover what a real one cannot be
// made to do (no spooler at all, a spooler that stops reading).
class RealSpooler : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    spooler_ = std::make_unique<PrintSpooler>();
    if (!spooler_->available()) return;
    queuesReady_ = spooler_->addQueue("printing") && spooler_->addQueue("refusing") &&
                   spooler_->rejectJobs("refusing") && spooler_->addQueue("stopped") &&
                   spooler_->stop("stopped");
  }
  static void TearDownTestSuite() { spooler_.reset(); }

  void SetUp() override {
    if (!spooler_->available()) GTEST_SKIP() << spooler_->whyNot();
    ASSERT_TRUE(queuesReady_) << spooler_->log();
  }
  void TearDown() override { ::unsetenv("LPDEST"); }

  static void sendTo(const char* queue) { ::setenv("LPDEST", queue, 1); }

  // The report of the listing as a run writes it to a file, with the printer's name in its title
  // line: what the printer must receive, byte for byte.
  static std::string reportFor(const std::string& listing, const std::string& printerName) {
    WorkingFolder folder;
    folder.write("LIST.LST", listing);
    ProgramRun run(formKeys("LIST.LST", "REPORT.TXT"));
    std::string report = folder.read("REPORT.TXT");
    report.replace(report.find("REPORT.TXT"), 10, printerName);
    return report;
  }

  static std::unique_ptr<PrintSpooler> spooler_;
  static bool queuesReady_;
};

std::unique_ptr<PrintSpooler> RealSpooler::spooler_;
bool RealSpooler::queuesReady_ = false;

// A real listing, and a line of another year that the report copies as it stands, with every
// byte value a line can hold after its columns.
std::string listingWithEveryByte() {
  std::string everyByte;
  for (int byte = 1; byte < 256; ++byte)
    if (byte != '\r' && byte != '\x1a') everyByte += static_cast<char>(byte);
  return fileBytes(MORVANTIC_TEST_DATA "/listing_real1.lst") +
         listingLine("OLDTOOL COM", 9326, 4, 88) + " " + everyByte + "\r\n";
}

TEST_F(RealSpooler, AReportPrintedThroughLpt1IsSpooledByteForByte) {
  const std::string listing = listingWithEveryByte();
  const std::string expected = reportFor(listing, "LPT1");
  ASSERT_NE(expected.find("OLDTOOL COM"), std::string::npos) << "the line of 1988 is copied";
  WorkingFolder folder;
  folder.write("LIST.LST", listing);
  sendTo("printing");
  ProgramRun run(formKeys("LIST.LST", "LPT1"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.row(8), "  Finished....");
  const std::string printed = spooler_->printedOnceDone("printing");
  EXPECT_EQ(printed.size(), expected.size()) << spooler_->log();
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(folder.entries(), std::set<std::string>{"LIST.LST"});
}

TEST_F(RealSpooler, AQueueThatRefusesJobsOrDoesNotExistFailsTheCloseWith25) {
  for (const char* queue : {"refusing", "missing"}) {
    sendTo(queue);
    Files files;
    files.openForWriting("LPT1", kReport);
    files.writer(kReport).writeLine("Files dated other than 1990 through 1993:");
    EXPECT_EQ(failureCodeOf([&] { files.closeAll(); }), 25) << queue;
  }
  EXPECT_FALSE(spooler_->hasPrinted("refusing"));
}

// A stopped printer holds its jobs, as a user expects: the run ends well, and the report is
// printed whole once the printer starts again.
TEST_F(RealSpooler, AStoppedQueueHoldsTheReportUntilItStartsAgain) {
  const std::string listing = fileBytes(MORVANTIC_TEST_DATA "/small_listing.lst");
  const std::string expected = reportFor(listing, "PRN");
  WorkingFolder folder;
  folder.write("LIST.LST", listing);
  sendTo("stopped");
  ProgramRun run(formKeys("LIST.LST", "PRN"));
  EXPECT_EQ(run.row(8), "  Finished....");
  EXPECT_EQ(spooler_->jobsWaiting("stopped"), 1);
  EXPECT_FALSE(spooler_->hasPrinted("stopped"));
  ASSERT_TRUE(spooler_->restart("stopped"));
  EXPECT_EQ(spooler_->printedOnceDone("stopped"), expected) << spooler_->log();
}

}  // namespace
}  // namespace morvantic
