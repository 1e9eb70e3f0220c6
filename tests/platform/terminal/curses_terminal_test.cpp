#include "platform/terminal/curses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace morvantic {
namespace {

// Everything the back end sends to a terminal of 80 x 25 that it takes over, sounds `tones`
// tones on, and gives back: the child runs on the pseudo terminal's other end.
std::string bytesSentWithTones(int tones) {
  int master = -1;
  int slave = -1;
  struct winsize size = {};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return "no pseudo terminal";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    ::setsid();
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
    ::setenv("TERM", "xterm", 1);
    {
      CursesTerminal terminal;
      for (int tone = 0; tone < tones; ++tone) terminal.tone(800, 2);
      terminal.shutDown();
    }
    ::_exit(0);
  }
  ::close(slave);
  std::string sent;
  char buffer[4096];
  // The read fails with EIO once the child has closed its end.
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      sent.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  }
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
  return sent;
}

TEST(CursesTerminal, EachToneRingsTheTerminalsBell) {
  const std::string silent = bytesSentWithTones(0);
  const std::string ringing = bytesSentWithTones(2);
  ASSERT_NE(silent, "the child failed");
  ASSERT_NE(ringing, "the child failed");
  EXPECT_EQ(std::count(ringing.begin(), ringing.end(), '\a'),
            std::count(silent.begin(), silent.end(), '\a') + 2);
}

}  // namespace
}  // namespace morvantic
