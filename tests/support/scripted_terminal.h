#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/console/terminal.h"

namespace morvantic {

struct Tone {
  int frequency;
  int ticks;
  bool operator==(const Tone&) const = default;
};

// A back end for tests: keys come from a script, frames and tones are recorded.
class ScriptedTerminal : public TerminalBackEnd {
 public:
  ScriptedTerminal() = default;
  explicit ScriptedTerminal(std::vector<std::string> keys) : keys_(keys.begin(), keys.end()) {}

  void addKey(std::string key) { keys_.push_back(std::move(key)); }

  void present(const Screen& screen) override {
    ++frames;
    lastFrame = screen;
  }
  std::string readKey(bool mayWait) override {
    ++reads;
    if (keys_.empty()) {
      if (mayWait)
        throw std::runtime_error("the key script ran out while the program waits for a key");
      return {};
    }
    // An empty entry in the script stands for a read that finds no key.
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }
  void tone(int frequency, int ticks) override { tones.push_back({frequency, ticks}); }

  int frames = 0;
  int reads = 0;
  Screen lastFrame;
  std::vector<Tone> tones;

 private:
  std::deque<std::string> keys_;
};

}  // namespace morvantic
