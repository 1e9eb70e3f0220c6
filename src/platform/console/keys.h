#pragma once

#include <string>
#include <utility>

namespace morvantic {

// The key codes of the console's key read: one character for an ordinary key, character 0
// and the scan code for an extended key.
namespace Key {
inline std::string extended(int scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

// The modifiers a key can be pressed with, as bits. Terminals send their sum plus 1.
namespace Modifier {
constexpr int Shift = 1;
constexpr int Alt = 2;
constexpr int Ctrl = 4;
}  // namespace Modifier

// A key pressed with modifiers (not 0): the plain key's code followed by one character that
// holds the modifier bits. Each is a code of its own, never that of the plain key, and never
// one character, so that it is not typed; a key table that does not name it ignores it.
// Shift-Tab is the exception: it has the extended code 0, 15 of its own.
inline std::string modified(const std::string& plain, int modifiers) {
  return plain + static_cast<char>(modifiers);
}

inline const std::string Tab = "\t";
inline const std::string Enter = "\r";
inline const std::string Backspace = "\b";
inline const std::string Escape = "\x1b";
// Ctrl-J, which is not Enter: terminals send Enter as a carriage return.
inline const std::string LineFeed = "\n";
inline const std::string ShiftTab = extended(15);
inline const std::string F1 = extended(59);
inline const std::string F10 = extended(68);
inline const std::string Home = extended(71);
inline const std::string Up = extended(72);
inline const std::string PageUp = extended(73);
inline const std::string Left = extended(75);
inline const std::string Right = extended(77);
inline const std::string End = extended(79);
inline const std::string Down = extended(80);
inline const std::string PageDown = extended(81);
inline const std::string Insert = extended(82);
inline const std::string Delete = extended(83);
}  // namespace Key

// A key as the terminal gives it: the modifiers it was pressed with (Key::Modifier bits) and
// its code without them. An empty code is no key.
struct KeyPress {
  KeyPress(std::string plain = {}) : code(std::move(plain)) {}  // NOLINT: a plain key is its code
  KeyPress(int held, std::string pressed) : modifiers(held), code(std::move(pressed)) {}
  bool operator==(const KeyPress&) const = default;

  int modifiers = 0;
  std::string code;
};

// The console's code of a key: the plain code, or for a key pressed with modifiers the code of
// its own that Key::modified gives it.
inline std::string consoleCode(const KeyPress& key) {
  return key.modifiers == 0 || key.code.empty() ? key.code : Key::modified(key.code, key.modifiers);
}

}  // namespace morvantic
