#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/keys.h"

namespace morvantic {

// An answer of the terminal to one of the questions the program asks it (keyboard_modes.h).
struct TerminalReport {
  enum class Kind {
    KeyboardFlags,     // kitty's keyboard protocol: its flags (first)
    ModifyOtherKeys,   // xterm's modifyOtherKeys: its level (first), -1 when not given
    PrivateMode,       // a private mode (first) and its state (second): 1 set, 2 reset, 0 unknown
    DeviceAttributes,  // the primary device attributes, which every terminal answers: the
                       // terminal's class (first), 62 and above for a VT220 or later
    CursorStyle,       // the cursor's style (first), as "Esc [ n SP q" sets it
    CursorPosition,    // the cursor's row (first) and column (second), while asked for
  };
  Kind kind;
  long first = 0;
  long second = 0;
  bool operator==(const TerminalReport&) const = default;
};

struct DecodedKey {
  DecodedKey() = default;
  DecodedKey(std::size_t taken, KeyPress pressed) : length(taken), key(std::move(pressed)) {}

  // Bytes taken from the front of the input; 0 when they begin a sequence that is not
  // complete yet, and more bytes are to be awaited.
  std::size_t length = 0;
  // The key (see keys.h); its code is empty when the bytes stand for no key this program
  // knows, such as an unknown escape sequence or a character code page 437 does not have.
  KeyPress key;
  // Ctrl-C, Ctrl-\ and Ctrl-Z sent as a key sequence rather than the control character that
  // the terminal driver turns into a signal: SIGINT, SIGQUIT or SIGTSTP. The key is empty.
  int signal = 0;
  // The bytes are the terminal's answer to a question, not a key. The key is empty.
  std::optional<TerminalReport> report;
};

// Turns the bytes a terminal sends into keys and the terminal's answers: the one reader of what
// comes from the terminal. It knows the sequences of the xterm family and of the Linux console;
// a terminal's own description may add more.
class KeyDecoder {
 public:
  // A sequence (starting with Esc) for a key, tried before the common ones.
  void addSequence(std::string bytes, std::string key);

  // Whether the terminal speaks kitty's keyboard protocol, in which "Esc [ code ; 2 u" is
  // Shift with the unshifted key (which types nothing) rather than xterm's form of the
  // character typed with Shift.
  void setKittyKeys(bool on) { kittyKeys_ = on; }

  // Whether a report of the cursor's position ("Esc [ row ; column R") is awaited: it is then
  // that answer, where otherwise it is F3 with modifiers.
  void setCursorReports(bool on) { cursorReports_ = on; }

  // Decodes the key at the front of the bytes (not empty). With burstEnded, no more bytes
  // came within the escape delay, so an incomplete sequence is settled: a lone Esc is the
  // Esc key, anything longer is swallowed. Esc in any form followed by 0 is F10.
  DecodedKey decode(std::string_view bytes, bool burstEnded) const;

 private:
  DecodedKey decodeKey(std::string_view bytes, bool burstEnded) const;

  std::vector<std::pair<std::string, KeyPress>> sequences_;
  bool kittyKeys_ = false;
  bool cursorReports_ = false;
};

}  // namespace morvantic
