#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/run_steps.h"
#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

bool cursorAt(const PaneScreen& screen, int row, int column) {
  return screen.cursorRow == row && screen.cursorColumn == column;
}

// A listing that is a fifo the test writes into: the screen shows where the run stands at
// every wait, while the listing is opened, before its first line and between slow lines.
TEST(EndToEndWaitingScreen, ShowsWhereTheRunStandsWhileTheListingIsSlow) {
  TmuxSession session;
  const std::filesystem::path fifo = session.folder() / "SLOW.LST";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_TRUE(submitForm(session, {"SLOW.LST", "REPORT.TXT", ""}));

  // The open waits for a writer: the form is closed, the cursor stands at row 5.
  EXPECT_TRUE(session.waitFor([](const PaneScreen& s) {
    return s.rowText(20).find_first_not_of(' ') == std::string::npos &&
           s.rowText(22).find_first_not_of(' ') == std::string::npos && s.cursorVisible &&
           cursorAt(s, 5, 1);
  })) << session.capture().dump();
  EXPECT_TRUE(isBlank(session.capture(), 21, 1, 80));

  // The writer comes; the first line does not yet.
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  EXPECT_TRUE(session.waitFor([](const PaneScreen& s) {
    return s.rowText(8, 3, 11) == "Working.." && !s.cursorVisible;
  })) << session.capture().dump();

  // A window made too small meanwhile shows the notice at once, and the screen comes back whole.
  session.resize(70, 20);
  EXPECT_TRUE(session.waitFor([](const PaneScreen& s) {
    return s.rowText(1, 1, 9) == "Morvantic" && s.lastNonBlankRow() == 1;
  })) << session.capture().dump();
  session.resize(80, 25);
  EXPECT_TRUE(session.waitFor([](const PaneScreen& s) {
    return showsTitle(s) && s.rowText(8, 3, 11) == "Working..";
  })) << session.capture().dump();

  // One line at a time, each more than a tenth of a second after the last: the indicator
  // turns once per line, and the screen shows the turn of the line just read.
  const std::uint8_t turns[] = {0xFA, 0xF9, 'o'};
  for (std::size_t line = 0; line < std::size(turns); ++line) {
    SCOPED_TRACE(line + 1);
    std::this_thread::sleep_for(250ms);
    const std::string text = crlfLines({"NEW      TXT      2048 05-17-92  10:00a"});
    ASSERT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    EXPECT_TRUE(session.waitFor(
        [&](const PaneScreen& s) { return s.at(8, 15).character == turns[line]; }, 2s))
        << session.capture().dump();
  }
  ::close(writer);
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_TRUE(showsText(session.capture(), 8, 3, "Finished....", kRunColours));
}

}  // namespace
}  // namespace morvantic::e2e
