#pragma once

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "support/fake_clock.h"
#include "support/screen_text.h"
#include "support/scripted_terminal.h"

namespace morvantic {

// A console over the scripted back end and the fake clock, for tests.
struct TestConsole {
  explicit TestConsole(std::vector<std::string> keys = {}) : terminal(std::move(keys)) {}
  ScriptedTerminal terminal;
  FakeClock clock;
  Console console{terminal, clock};
  const Screen& screen() const { return console.screen(); }
  std::string row(int number) const { return rowText(screen(), number); }
};

// Trailing blanks removed, to compare rows by eye.
inline std::string trimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace morvantic
