#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "e2e/program_waits.h"
#include "e2e/run_steps.h"
#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

// A listing that arrives line by line through a pipe, each line more than a tenth of a second
// after the one before. Every line has to wait for the host, so it reads the clock, and the
// indicator turns on the screen with the time between lines.
TEST(EndToEndIndicator, TurnsWhileTheListingArrivesSlowly) {
  TmuxSession session;
  const std::filesystem::path path = session.folder() / "SLOW.LST";
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  // Opened for both directions, so that neither side waits for the other to open.
  const int pipe = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(pipe, 0);
  ASSERT_TRUE(submitForm(session, {"SLOW.LST", "REPORT.TXT", ""}));
  const std::string line = crlfLines({"OLD      TXT      2048 05-17-85  10:00a"});
  const int pid = session.programPid();
  ASSERT_GT(pid, 0);
  std::set<int> shown;
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(::write(pipe, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    // The time between lines, which turns the indicator; the screen is read once the program
    // has taken the line and shown its frame.
    std::this_thread::sleep_for(150ms);
    ASSERT_TRUE(session.waitFor([&](const PaneScreen&) { return pipeDrainedBy(pipe, pid); }))
        << session.capture().dump();
    shown.insert(session.capture().at(8, 15).character);
  }
  ::close(pipe);  // the end of the listing
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_GE(shown.size(), 3u) << "the indicator showed too few of its characters";
  const std::string report = readBytes(session.folder() / "REPORT.TXT");
  std::size_t copies = 0;
  for (std::size_t at = report.find(line); at != std::string::npos; at = report.find(line, at + 1))
    ++copies;
  EXPECT_EQ(copies, 12u);
}

}  // namespace
}  // namespace morvantic::e2e
