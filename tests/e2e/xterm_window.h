#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/xwd_image.h"

namespace morvantic::e2e {

using namespace std::chrono_literals;

// The program in a real xterm of 80 x 25 on a virtual X server (Xvfb) of its own, driven by
// real key presses (xdotool) and read back from the window's pixels (xwd). The program runs
// under /bin/sh in a fresh temporary folder; once it has ended, the shell writes "$ " as a
// prompt would and stays, so that the window keeps what the program left.
class XtermWindow {
 public:
  // xterm is started with these options besides its size: colours, resources (-xrm).
  explicit XtermWindow(std::vector<std::string> xtermOptions);
  ~XtermWindow();
  XtermWindow(const XtermWindow&) = delete;
  XtermWindow& operator=(const XtermWindow&) = delete;

  // Why the window could not be had (no Xvfb, no xterm, the server did not start), or empty.
  const std::string& unavailable() const { return unavailable_; }
  const std::filesystem::path& folder() const { return work_; }

  // Text typed key by key, capitals with Shift; keys by their X names ("ctrl+Return", "alt+0").
  void type(std::string_view text) const;
  void press(std::string_view key) const;
  // Waits until the program has written the bytes to the window (xterm's own log of them).
  bool waitForOutput(std::string_view bytes, std::chrono::milliseconds deadline = 10s) const;
  std::optional<int> waitForExit(std::chrono::milliseconds deadline = 10s) const;
  // What the window shows now.
  std::optional<Image> screenshot() const;

 private:
  bool xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

  std::string unavailable_;
  std::filesystem::path root_;
  std::filesystem::path work_;
  std::string display_;
  std::string window_;
  int server_ = 0;
  int xterm_ = 0;
};

}  // namespace morvantic::e2e
