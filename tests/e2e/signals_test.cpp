#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/run_steps.h"
#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

struct Interruption {
  const char* name;
  int signal;  // 0: Ctrl-C typed
  int status;
};
constexpr Interruption kInterruptions[] = {
    {"Ctrl-C", 0, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};

void interrupt(const TmuxSession& session, const Interruption& how) {
  if (how.signal == 0) {
    session.sendKeys({"C-c"});
  } else {
    ASSERT_GT(session.programPid(), 0);
    ::kill(session.programPid(), how.signal);
  }
}

TEST(EndToEndSignals, EndTheFormWithTheirStatusAndRestoreTheTerminal) {
  for (const auto& c : kInterruptions) {
    SCOPED_TRACE(c.name);
    TmuxSession session;
    ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
    session.sendText("SAMPLE.LST");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.cursorColumn == 38; }));
    const int pid = session.programPid();
    interrupt(session, c);
    EXPECT_EQ(session.waitForExit(), c.status);
    EXPECT_EQ(session.modesAfter(), session.modesBefore());
    const PaneScreen after = session.capture();
    EXPECT_TRUE(showsTitle(after)) << after.dump();
    EXPECT_TRUE(showsText(after, 5, 28, "SAMPLE.LST", kHighlightColours));
    EXPECT_TRUE(after.cursorVisible);
    EXPECT_FALSE(processRunning(pid));
    EXPECT_TRUE(std::filesystem::is_empty(session.folder())) << "no run, no report";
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

std::string copiedLine(int number) {
  char line[64];
  std::snprintf(line, sizeof line, "OLD%05d COM%10d 04-28-88   4:28p", number, 4096);
  return line;
}

// A listing that takes the scan a few seconds: three lines of another year, then a great many
// empty lines, each of which the scan reads, decodes and turns the indicator for.
void writeLongListing(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << crlfLines({copiedLine(0), copiedLine(1), copiedLine(2)});
  const std::string emptyLines(1 << 20, '\r');
  for (int megabyte = 0; megabyte < 150; ++megabyte) out << emptyLines;
}

// What a report interrupted during the scan holds: the opening lines, then the copies made so
// far, each a whole CR LF line. Gives the number of copies.
int expectOpeningAndWholeCopies(const std::string& report) {
  const std::string opening = openingLines("REPORT.TXT");
  const std::string dated = withoutDate(report, "REPORT.TXT");
  EXPECT_EQ(dated.substr(0, opening.size()), opening);
  std::size_t at = opening.size();
  int copies = 0;
  while (at < dated.size()) {
    const std::string expected = copiedLine(copies) + "\r\n";
    if (dated.compare(at, expected.size(), expected) != 0) {
      ADD_FAILURE() << "after " << copies << " copies the report holds \"" << dated.substr(at, 80)
                    << "\"";
      break;
    }
    at += expected.size();
    ++copies;
  }
  return copies;
}

TEST(EndToEndSignals, CtrlCOrClosingTheTerminalDuringALongScanKeepsTheReportSoFar) {
  for (const bool closeTerminal : {false, true}) {
    SCOPED_TRACE(closeTerminal ? "terminal closed" : "Ctrl-C");
    TmuxSession session;
    writeLongListing(session.folder() / "LONG.LST");
    ASSERT_TRUE(submitForm(session, {"LONG.LST", "REPORT.TXT", ""}));
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) {
      return s.rowText(8, 3, 11) == "Working..";
    })) << session.capture().dump();
    const int pid = session.programPid();
    if (closeTerminal) {
      session.hangUp(true);
      // The shell under the program outlives the terminal and still records the status.
      EXPECT_EQ(session.waitForExit(), 129);
    } else {
      session.sendKeys({"C-c"});
      EXPECT_EQ(session.waitForExit(), 130);
      EXPECT_EQ(session.modesAfter(), session.modesBefore());
      const PaneScreen after = session.capture();
      EXPECT_TRUE(showsText(after, 8, 3, "Working..", kRunColours)) << "the scan was cut short";
      EXPECT_TRUE(after.cursorVisible);
    }
    EXPECT_FALSE(processRunning(pid));
    const std::string report = readBytes(session.folder() / "REPORT.TXT");
    EXPECT_EQ(report.find("File stats"), std::string::npos) << "the report was not finished";
    EXPECT_EQ(expectOpeningAndWholeCopies(report), 3);
  }
}

// A listing that arrives slowly (a pipe the test writes into): the scan waits for more, and
// what it had copied before the signal is in the report, to the line.
class SlowListing {
 public:
  explicit SlowListing(const std::filesystem::path& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // Opened for both directions, so that neither side waits for the other to open.
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fd_, 0);
  }
  ~SlowListing() { ::close(fd_); }
  SlowListing(const SlowListing&) = delete;
  SlowListing& operator=(const SlowListing&) = delete;

  void write(std::string_view bytes) const {
    EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

 private:
  int fd_ = -1;
};

TEST(EndToEndSignals, SignalsDuringAScanKeepEveryLineCopiedSoFar) {
  for (const Interruption& c : {kInterruptions[1], kInterruptions[2]}) {
    SCOPED_TRACE(c.name);
    TmuxSession session;
    SlowListing listing(session.folder() / "SLOW.LST");
    ASSERT_TRUE(submitForm(session, {"SLOW.LST", "REPORT.TXT", ""}));
    listing.write(
        crlfLines({copiedLine(0), "NEW      TXT      2048 05-17-92  10:00a", copiedLine(1)}));
    // The report is created once both files are open; the lines take no time to scan.
    ASSERT_TRUE(session.waitFor([&](const PaneScreen&) {
      return std::filesystem::exists(session.folder() / "REPORT.TXT");
    })) << session.capture().dump();
    std::this_thread::sleep_for(300ms);
    const int pid = session.programPid();
    ASSERT_GT(pid, 0);
    interrupt(session, c);
    EXPECT_EQ(session.waitForExit(), c.status);
    EXPECT_EQ(session.modesAfter(), session.modesBefore());
    const PaneScreen after = session.capture();
    EXPECT_TRUE(showsText(after, 8, 3, "Working..", kRunColours));
    EXPECT_TRUE(after.cursorVisible);
    EXPECT_FALSE(processRunning(pid));
    const std::string report = readBytes(session.folder() / "REPORT.TXT");
    EXPECT_EQ(expectOpeningAndWholeCopies(report), 2) << report;
  }
}

}  // namespace
}  // namespace morvantic::e2e
