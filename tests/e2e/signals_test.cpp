#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "e2e/program_waits.h"
#include "e2e/run_steps.h"
#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

struct Interruption {
  const char* name;
  int signal;       // 0: the key is typed
  const char* key;  // tmux's name for it
  int status;
};
constexpr Interruption kCtrlC{"Ctrl-C", 0, "C-c", 130};
constexpr Interruption kCtrlBackslash{"Ctrl-\\", 0, "C-\\", 131};
constexpr Interruption kInterruptions[] = {
    kCtrlC,
    kCtrlBackslash,
    {"SIGTERM", SIGTERM, nullptr, 143},
    {"SIGHUP", SIGHUP, nullptr, 129},
    {"SIGQUIT", SIGQUIT, nullptr, 131},
    {"SIGALRM", SIGALRM, nullptr, 142},
    {"SIGUSR1", SIGUSR1, nullptr, 138},
    {"SIGUSR2", SIGUSR2, nullptr, 140},
};

void interrupt(const TmuxSession& session, const Interruption& how) {
  if (how.signal == 0) {
    session.sendKeys({how.key});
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
  bool drainedBy(int pid) const { return pipeDrainedBy(fd_, pid); }

 private:
  int fd_ = -1;
};

TEST(EndToEndSignals, SignalsDuringAScanKeepEveryLineCopiedSoFar) {
  for (const Interruption& c : kInterruptions) {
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
    const int pid = session.programPid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(session.waitFor([&](const PaneScreen&) { return listing.drainedBy(pid); }))
        << session.capture().dump();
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

// Signals a terminal or a shell sends in passing change nothing: the form goes on taking keys,
// and the run ends as it would have. The program runs as a job of its own, as under a person's
// shell (a job stops on SIGTTIN and SIGTTOU unless it handles them).
TEST(EndToEndSignals, SignalsInPassingChangeNothing) {
  SessionOptions options;
  options.jobControl = true;
  TmuxSession session(options);
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  const int pid = session.programPid();
  ASSERT_GT(pid, 0);
  std::string typed;
  for (const int signal : {SIGWINCH, SIGCONT, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(signal);
    ::kill(pid, signal);
    typed += "x";
    session.sendText("x");
    ASSERT_TRUE(session.waitFor([&](const PaneScreen& s) {
      return s.rowText(5, 28, 27 + static_cast<int>(typed.size())) == typed;
    })) << session.capture().dump();
  }
  EXPECT_TRUE(showsTitle(session.capture()));
  EXPECT_TRUE(
      showsText(session.capture(), 20, 2, " Please enter the full path", kHighlightColours));
  session.sendKeys({"F10"});
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_EQ(session.modesAfter(), session.modesBefore());
}

// Ctrl-Z stops the program with the terminal given back; fg brings it back whole: the screen
// drawn again, the cursor where it stood, insert mode still on.
TEST(EndToEndSignals, CtrlZStopsTheProgramAndFgBringsItBackWhole) {
  SessionOptions options;
  options.jobControl = true;
  TmuxSession session(options);
  ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
  session.sendText("abc");
  session.sendKeys({"IC", "Left"});
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.cursorColumn == 30; }))
      << session.capture().dump();
  const PaneScreen before = session.capture();
  session.sendKeys({"C-z"});
  ASSERT_TRUE(session.waitFor([&](const PaneScreen&) { return session.stopped(); }))
      << session.capture().dump();
  EXPECT_EQ(session.modesStopped(), session.modesBefore());
  const PaneScreen whileStopped = session.capture();
  EXPECT_FALSE(showsTitle(whileStopped)) << whileStopped.dump();
  EXPECT_TRUE(whileStopped.cursorVisible);

  session.bringToForeground();
  ASSERT_TRUE(session.waitFor([&](const PaneScreen& s) {
    return showsTitle(s) && s.cursorColumn == 30 && s.cursorVisible;
  })) << session.capture().dump();
  const PaneScreen after = session.capture();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(after.rowText(row), before.rowText(row)) << row;
  EXPECT_TRUE(showsText(after, 5, 28, "abc", kHighlightColours));
  session.sendText("x");  // inserted before the 'c'
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.rowText(5, 28, 31) == "abxc"; }))
      << session.capture().dump();
  session.sendKeys({"F10"});
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_EQ(session.modesAfter(), session.modesBefore());
  EXPECT_TRUE(showsText(session.capture(), 6, 1, "Error: File abxc Not Found", kMessageColours));
}

// Ctrl-Z while the scan waits for a slow listing: the program stops, fg brings the scan back
// on the screen, and the run finishes with every line in the report.
TEST(EndToEndSignals, CtrlZDuringAScanStopsItAndFgLetsItFinish) {
  SessionOptions options;
  options.jobControl = true;
  TmuxSession session(options);
  SlowListing listing(session.folder() / "SLOW.LST");
  ASSERT_TRUE(submitForm(session, {"SLOW.LST", "REPORT.TXT", ""}));
  listing.write(crlfLines({copiedLine(0)}));
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) {
    return s.rowText(8, 3, 11) == "Working..";
  })) << session.capture().dump();
  session.sendKeys({"C-z"});
  ASSERT_TRUE(session.waitFor([&](const PaneScreen&) { return session.stopped(); }))
      << session.capture().dump();
  EXPECT_EQ(session.modesStopped(), session.modesBefore());
  listing.write(crlfLines({copiedLine(1)}));
  session.bringToForeground();
  ASSERT_TRUE(session.waitFor([](const PaneScreen& s) {
    return showsTitle(s) && s.rowText(8, 3, 11) == "Working.." && !s.cursorVisible;
  })) << session.capture().dump();
  listing.write(crlfLines({copiedLine(2)}));
  listing.write(std::string(1, '\x1a'));  // Ctrl-Z in the data ends the listing
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_EQ(session.modesAfter(), session.modesBefore());
  const std::string report = readBytes(session.folder() / "REPORT.TXT");
  EXPECT_NE(report.find(copiedLine(2) + "\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Total Files:"), std::string::npos) << report;
}

// A report that reaches the shell's file-size limit fails its write as a full disk does (61):
// the message, the status 0, the report holding what fitted.
TEST(EndToEndSignals, AReportAtTheFileSizeLimitFailsAsAFullDisk) {
  SessionOptions options;
  options.shellSetup = "ulimit -f 8";  // blocks of 512 bytes
  TmuxSession session(options);
  std::vector<std::string> lines;
  for (int number = 0; number < 400; ++number) lines.push_back(copiedLine(number));
  std::string listing;
  for (const std::string& line : lines) listing += line + "\r\n";
  writeBytes(session.folder() / "OLD.LST", listing);
  ASSERT_TRUE(submitForm(session, {"OLD.LST", "REPORT.TXT", ""}));
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_EQ(session.modesAfter(), session.modesBefore());
  const PaneScreen after = session.capture();
  bool shown = false;
  for (int row = 1; row <= after.rows; ++row)
    shown = shown || after.rowText(row, 1, 17) == "Error code =  61 ";
  EXPECT_TRUE(shown) << after.dump();
  const std::string report = readBytes(session.folder() / "REPORT.TXT");
  EXPECT_EQ(report.size(), 8u * 512);
  EXPECT_EQ(withoutDate(report, "REPORT.TXT").substr(0, openingLines("REPORT.TXT").size()),
            openingLines("REPORT.TXT"));
}

}  // namespace
}  // namespace morvantic::e2e
