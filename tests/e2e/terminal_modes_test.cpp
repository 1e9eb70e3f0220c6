#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "e2e/pty_terminal.h"

namespace morvantic::e2e {
namespace {

// What the program asks of each terminal while its form runs.
bool keysAsked(Emulator emulator, const TerminalModes& modes) {
  if (!modes.alternateScreen) return false;
  if (emulator == Emulator::Kitty)
    return modes.keyboardStack[1] == std::vector<int>{1} && modes.keyboardStack[0].empty();
  // st is asked nothing it does not know; the form's underline cursor shows it was drawn.
  if (emulator == Emulator::St) return modes.cursorStyle == 4;
  return modes.modifyOtherKeys == 1 && modes.privateModes.at(1036);
}

struct Kind {
  const char* name;
  Emulator emulator;
  // What the terminal sends for Ctrl-C, Ctrl-\ and Ctrl-Z: the control characters, which the
  // terminal driver turns into signals, or kitty's sequences, which the program acts on.
  const char* ctrlC;
  const char* ctrlBackslash;
  const char* ctrlZ;
  // The cursor's style the user has, which the program gives back: what the terminal reports
  // when asked (a blinking block, a steady bar), or for st, which does not report it, the
  // style its description's reset sets.
  int cursorStyle;
};
constexpr Kind kKinds[] = {
    {"xterm", Emulator::Xterm, "\x03", "\x1c", "\x1a", 1},
    {"kitty", Emulator::Kitty, "\x1b[99;5u", "\x1b[92;5u", "\x1b[122;5u", 6},
    {"st", Emulator::St, "\x03", "\x1c", "\x1a", 2},
};

std::unique_ptr<PtyTerminal> startedOn(const Kind& kind) {
  auto terminal = std::make_unique<PtyTerminal>(
      PtyOptions{.emulator = kind.emulator, .userCursorStyle = kind.cursorStyle});
  EXPECT_TRUE(terminal->waitForModes(
      [&](const TerminalModes& modes) { return keysAsked(kind.emulator, modes); }));
  return terminal;
}

TEST(EndToEndTerminalModes, AreBackAfterAStopAndAtTheEnd) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const auto terminal = startedOn(kind);
    terminal->type(kind.ctrlZ);
    ASSERT_TRUE(terminal->waitUntilStopped());
    EXPECT_EQ(terminal->modes(), terminal->initialModes());
    // fg: the program asks again.
    terminal->bringToForeground();
    EXPECT_TRUE(terminal->waitForModes(
        [&](const TerminalModes& modes) { return keysAsked(kind.emulator, modes); }));
    terminal->type("\x1b[21~");  // F10 with an empty listing name ends the program
    EXPECT_EQ(terminal->waitForExit(), 0);
    EXPECT_EQ(terminal->modes(), terminal->initialModes());
    EXPECT_EQ(terminal->unknownQuestions(), std::vector<std::string>{});
  }
}

TEST(EndToEndTerminalModes, AreBackAfterEverySignalThatEndsTheRun) {
  struct Ending {
    const char* name;
    int signal;  // 0: Ctrl-C (true) or Ctrl-\ (false) typed
    bool ctrlC;
    int status;
  };
  const Ending endings[] = {
      {"Ctrl-C", 0, true, 130},         {"Ctrl-\\", 0, false, 131},
      {"SIGTERM", SIGTERM, false, 143}, {"SIGHUP", SIGHUP, false, 129},
      {"SIGQUIT", SIGQUIT, false, 131}, {"SIGALRM", SIGALRM, false, 142},
      {"SIGUSR1", SIGUSR1, false, 138}, {"SIGUSR2", SIGUSR2, false, 140},
  };
  for (const Kind& kind : kKinds) {
    std::vector<std::unique_ptr<PtyTerminal>> terminals;
    for (std::size_t i = 0; i < std::size(endings); ++i) terminals.push_back(startedOn(kind));
    for (std::size_t i = 0; i < std::size(endings); ++i) {
      const Ending& ending = endings[i];
      if (ending.signal == 0)
        terminals[i]->type(ending.ctrlC ? kind.ctrlC : kind.ctrlBackslash);
      else
        ::kill(terminals[i]->programPid(), ending.signal);
    }
    for (std::size_t i = 0; i < std::size(endings); ++i) {
      SCOPED_TRACE(std::string(kind.name) + ", " + endings[i].name);
      EXPECT_EQ(terminals[i]->waitForExit(), endings[i].status);
      EXPECT_EQ(terminals[i]->modes(), terminals[i]->initialModes());
      EXPECT_EQ(terminals[i]->unknownQuestions(), std::vector<std::string>{});
    }
  }
}

// Esc and 0 together are F10 whatever form the terminal sends the Esc in: kitty's protocol
// sends it as a sequence of its own, with the 0 as the character. F10 on the empty form ends
// the program at once; a 0 typed into the field would leave the form open.
TEST(EndToEndTerminalModes, EscAndZeroAreF10InEveryFormOfEsc) {
  const struct {
    const Kind& kind;
    const char* keys;
  } cases[] = {
      {kKinds[1], "\x1b[27u0"},       // kitty
      {kKinds[1], "\x1b[27;1u0"},     // kitty, with its modifiers given
      {kKinds[0], "\x1b[27;1;27~0"},  // xterm's modifyOtherKeys form
      {kKinds[0],
       "\x1b"
       "0"},  // the plain byte
      {kKinds[2],
       "\x1b"
       "0"},  // st
  };
  std::vector<std::unique_ptr<PtyTerminal>> terminals;
  for (const auto& c : cases) terminals.push_back(startedOn(c.kind));
  for (std::size_t i = 0; i < std::size(cases); ++i) terminals[i]->type(cases[i].keys);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::PrintToString(cases[i].keys));
    EXPECT_EQ(terminals[i]->waitForExit(), 0);
  }
}

// kitty's Ctrl-C is a key, not a signal, yet it ends a wait on a fifo as the signal would.
TEST(EndToEndTerminalModes, KittysCtrlCEndsAWaitForAFifo) {
  const Kind& kitty = kKinds[1];
  const auto terminal = startedOn(kitty);
  const std::filesystem::path fifo = terminal->folder() / "SLOW.LST";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  terminal->type("SLOW.LST\tREPORT.TXT\t\x1b[21~");
  // The program's open of the fifo waits for a writer; once it does, a writer that sends
  // nothing leaves it waiting in its first read.
  int writer = -1;
  for (int tries = 0; tries < 1000 && writer < 0; ++tries) {
    writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) std::this_thread::sleep_for(10ms);
  }
  ASSERT_GE(writer, 0) << "the program never opened the fifo";
  terminal->type(kitty.ctrlC);
  EXPECT_EQ(terminal->waitForExit(), 130);
  ::close(writer);
  EXPECT_EQ(terminal->modes(), terminal->initialModes());
}

}  // namespace
}  // namespace morvantic::e2e
