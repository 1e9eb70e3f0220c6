#pragma once

#include <string>

namespace morvantic {

class Screen;

// What shows the screen model to a person and reads their keys. The real one drives a
// terminal; the test one replays a scripted list of keys and records frames and tones.
class TerminalBackEnd {
 public:
  virtual ~TerminalBackEnd() = default;

  // Shows the model as it is now. Called at key waits, at most once per clock tick during
  // the scan, and at the end; never once per listing line.
  virtual void present(const Screen& screen) = 0;

  // Returns the code of a key that is waiting ("" when none is): one character for an
  // ordinary key, character 0 and the scan code for an extended key. With mayWait set, the
  // call may block in the kernel until a key arrives (the caller has already shown the
  // cursor where it must stand while the user thinks).
  virtual std::string readKey(bool mayWait) = 0;

  // Sounds a tone; the real terminal rings its bell.
  virtual void tone(int frequency, int ticks) = 0;
};

}  // namespace morvantic
