#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "flow/main_sequence.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/host/host_clock.h"
#include "platform/host/signals.h"
#include "platform/terminal/curses_terminal.h"

namespace {

constexpr const char* kUsage =
    "Usage: morvantic\n"
    "Tell how the files of a file listing are spread over the months of 1990 to 1993.\n"
    "\n"
    "A full-screen program for a terminal of 80 x 24 or more. It takes no arguments: its form\n"
    "asks for the listing, the report to write (or LPT1 for the printer) and whether to leave\n"
    "out GIF files. morvantic-list makes a listing of folders.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The manual page tells the rest: man morvantic\n";

// Answers a lone --help or --version, which are the only arguments the program knows; any
// other arguments are ignored and the program starts as without them. Gives the exit status
// when it answered.
std::optional<int> answerInformationRequest(int argc, char** argv) {
  if (argc != 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argument == "--help")
    std::fputs(kUsage, stdout);
  else if (argument == "--version")
    std::printf("morvantic (Morvantic) %s\n", MORVANTIC_VERSION);
  else
    return std::nullopt;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "morvantic: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

// Apart from --help and --version, the program reads no arguments. It needs a terminal of
// 80 x 24 or more; anything else is said in one line before the terminal is touched.
int main(int argc, char** argv) {
  using namespace morvantic;
  if (const std::optional<int> status = answerInformationRequest(argc, argv)) return *status;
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
