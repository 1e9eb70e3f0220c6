#include <cstdio>
#include <exception>
#include <string>

#include "flow/main_sequence.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/host/host_clock.h"
#include "platform/host/signals.h"
#include "platform/terminal/curses_terminal.h"

// The program reads no arguments. It needs a terminal of 80 x 24 or more; anything else is
// said in one line before the terminal is touched.
int main() {
  using namespace morvantic;
  if (const std::string reason = unusableTerminalReason(); !reason.empty()) {
    std::fprintf(stderr, "morvantic: %s\n", reason.c_str());
    return 1;
  }
  installSignalHandlers();
  HostClock clock;
  CursesTerminal terminal;
  std::set_terminate([] {
    CursesTerminal::shutDownActive();
    std::abort();
  });
  Console console(terminal, clock);
  // Before every wait on something outside the program the screen is brought up to date, and
  // a Ctrl-Z, a continue or a resize that cut the wait short is acted on.
  Files files([&console, &terminal] {
    console.presentIfChanged();
    terminal.settle();
  });
  const int status = runMainSequence(console, files);
  terminal.shutDown();
  return status;
}
