#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/xwd_image.h"

namespace morvantic::e2e {

using namespace std::chrono_literals;

// The terminal emulators a window can be: each started as a user would, with its own
// terminal type.
enum class WindowEmulator { Xterm, St, Urxvt };

struct WindowOptions {
  WindowEmulator emulator = WindowEmulator::Xterm;
  // Passed to the emulator besides its size: colours, resources (xterm's -xrm).
  std::vector<std::string> emulatorOptions;
  // The shell writes its prompt "$ " first and starts the program only on startProgram(), so that
  // the test can see the terminal as the program finds it.
  bool startWhenTold = false;
};

// The program in a real terminal window of 80 x 25 on a virtual X server (Xvfb) of its own,
// driven by real key presses (xdotool) and read back from the window's pixels (xwd). The
// program runs under /bin/sh in a fresh temporary folder; once it has ended, the shell writes
// "$ " as a prompt would and stays, so that the window keeps what the program left.
class TerminalWindow {
 public:
  explicit TerminalWindow(WindowOptions options);
  ~TerminalWindow();
  TerminalWindow(const TerminalWindow&) = delete;
  TerminalWindow& operator=(const TerminalWindow&) = delete;

  // Why the window could not be had (no Xvfb, no such emulator, the server did not start), or
  // empty.
  const std::string& unavailable() const { return unavailable_; }
  const std::filesystem::path& folder() const { return work_; }
  // The program starts (with startWhenTold).
  void startProgram() const;

  // Text typed key by key, capitals with Shift; keys by their X names ("ctrl+Return", "alt+0"),
  // several at once ("Escape 0") pressed one right after the other.
  void type(std::string_view text) const;
  void press(std::string_view keys) const;
  // Whether the emulator keeps a log of what the program writes (xterm and st do).
  bool logsOutput() const { return !log_.empty(); }
  // Waits until the program has written the bytes to the window (the emulator's log of them).
  bool waitForOutput(std::string_view bytes, std::chrono::milliseconds deadline = 10s) const;
  std::optional<int> waitForExit(std::chrono::milliseconds deadline = 10s) const;
  // What the window shows now.
  std::optional<Image> screenshot() const;
  // Waits until a screenshot satisfies the predicate; the last one taken, which satisfies it,
  // or nothing.
  std::optional<Image> waitForScreen(const std::function<bool(const Image&)>& predicate,
                                     std::chrono::milliseconds deadline = 20s) const;

  // The pixels of one character cell (rows 1 to 25, columns 1 to 80) of a screenshot, row by
  // row, and the colour of its top left pixel, which no glyph covers.
  std::vector<std::uint32_t> cell(const Image& image, int row, int column) const;
  std::uint32_t cellBackground(const Image& image, int row, int column) const;

 private:
  bool xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

  std::string unavailable_;
  std::filesystem::path root_;
  std::filesystem::path work_;
  std::filesystem::path log_;
  std::string display_;
  std::string window_;
  int border_ = 0;  // pixels between the window's edge and its character cells
  int server_ = 0;
  int emulator_ = 0;
};

}  // namespace morvantic::e2e
