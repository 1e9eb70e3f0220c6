#pragma once

#include <string>

namespace morvantic {

// The key codes of the console's key read.
namespace Key {
inline std::string extended(int scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}
inline const std::string Tab = "\t";
inline const std::string Enter = "\r";
inline const std::string Backspace = "\b";
inline const std::string Escape = "\x1b";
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

}  // namespace morvantic
