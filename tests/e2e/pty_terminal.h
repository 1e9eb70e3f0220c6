#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace morvantic::e2e {

using namespace std::chrono_literals;

// The modes of a terminal that a program may change and must give back, as the terminal
// holds them.
struct TerminalModes {
  bool alternateScreen = false;
  // kitty's keyboard flags: a stack for each screen, the main one first.
  std::vector<int> keyboardStack[2];
  int modifyOtherKeys = 0;
  bool applicationKeypad = false;
  int cursorStyle = 0;  // as "Esc [ n SP q" last set it
  // The private modes of interest (DECSET): cursor keys, wrap, cursor blink and visibility,
  // the meta modes 1034 and 1036, the alternate screens, bracketed paste.
  std::map<int, bool> privateModes = {{1, false},    {7, true},     {12, false},   {25, true},
                                      {47, false},   {1034, false}, {1036, false}, {1047, false},
                                      {1049, false}, {2004, false}};
  bool operator==(const TerminalModes&) const = default;
};
// For test failures.
void PrintTo(const TerminalModes& modes, std::ostream* out);

// What the terminal understands and answers: xterm's modifyOtherKeys and private mode
// reports, or kitty's keyboard protocol; both report the cursor's style and say they are of
// the VT220 class or later. st answers nothing but its class, a VT102, and knows none of the
// questions for kitty's flags, modifyOtherKeys, private modes and settings (it takes some of
// them for settings of its own). All answer the device attributes and the cursor position (as
// row 1).
enum class Emulator { Xterm, Kitty, St };

struct PtyOptions {
  Emulator emulator = Emulator::Xterm;
  int userOtherKeys = 2;    // the level a user's xterm resources set
  int userCursorStyle = 1;  // the cursor's style the user set: a blinking block
};

// The program running on a pseudo terminal of 80 x 25 whose other end the test holds: every
// byte the program sends goes through a small terminal model, which keeps the modes and
// answers the questions as the emulator named would. The program runs under /bin/sh with job
// control, in a fresh temporary folder, as a job that Ctrl-Z stops until bringToForeground().
class PtyTerminal {
 public:
  explicit PtyTerminal(PtyOptions options = {});
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  const std::filesystem::path& folder() const { return work_; }
  // Bytes as the terminal sends them for keys.
  void type(std::string_view bytes) const;

  TerminalModes modes() const;
  // The modes before the program started.
  TerminalModes initialModes() const { return initial_; }
  // Waits up to the deadline for the modes to satisfy the predicate.
  bool waitForModes(const std::function<bool(const TerminalModes&)>& predicate,
                    std::chrono::milliseconds deadline = 10s) const;

  // The questions the program asked that the terminal does not know (st's), in full.
  std::vector<std::string> unknownQuestions() const;

  int programPid() const;
  // Waits for the shell to say that the program stopped (or ended), and for every byte that the
  // program sent before to have been read, so that the modes are its last.
  bool waitUntilStopped(std::chrono::milliseconds deadline = 10s) const;
  void bringToForeground() const;
  std::optional<int> waitForExit(std::chrono::milliseconds deadline = 10s) const;

 private:
  void readTerminal();
  // Whether every byte the program sent so far has been read and taken.
  bool drained() const;
  void take(std::string_view bytes);
  void controlSequence(std::string_view parameters, std::string_view intermediates, char final);
  void privateMode(std::string_view parameters, bool set);
  void keyboardSequence(char marker, int number);
  void answer(const std::string& bytes);
  void settingRequest(std::string_view request);

  PtyOptions options_;
  std::filesystem::path root_;
  std::filesystem::path work_;
  int master_ = -1;
  int shell_ = 0;
  TerminalModes initial_;
  mutable std::mutex mutex_;
  TerminalModes modes_;
  std::string sequence_;  // an escape sequence not yet complete
  std::vector<std::string> unknown_;
  std::thread reader_;
};

}  // namespace morvantic::e2e
