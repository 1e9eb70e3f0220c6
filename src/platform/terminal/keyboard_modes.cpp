#include "platform/terminal/keyboard_modes.h"

namespace morvantic {

namespace {

constexpr long kMetaSendsEscape = 1036;
// The device attributes' class of a VT220, the first that has the requests of settings and
// modes; every terminal that speaks kitty's or xterm's keyboard modes answers one as high.
constexpr long kVt220Class = 62;

constexpr char kDeviceAttributes[] = "\x1b[c";
// kitty's flags, xterm's modifyOtherKeys, the state of mode 1036, the cursor's style, and the
// device attributes once more, which every terminal answers after the others.
constexpr char kModeQuestions[] = "\x1b[?u\x1b[?4m\x1b[?1036$p\x1bP$q q\x1b\\\x1b[c";

}  // namespace

std::string KeyboardModes::questions() {
  stage_ = Stage::Attributes;
  asksFurther_ = true;
  cursorStyle_ = -1;
  return kDeviceAttributes;
}

std::string KeyboardModes::answer(const TerminalReport& report) {
  using Kind = TerminalReport::Kind;
  if (report.kind == Kind::DeviceAttributes) {
    if (stage_ == Stage::Attributes && asksFurther_ && report.first >= kVt220Class) {
      stage_ = Stage::Modes;
      return kModeQuestions;
    }
    if (stage_ != Stage::NotAsked) stage_ = Stage::Answered;
    return {};
  }
  if (stage_ != Stage::Modes) return {};
  switch (report.kind) {
    case Kind::KeyboardFlags:
      if (kittyPushed_) return {};
      kittyPushed_ = true;
      return "\x1b[>1u";
    case Kind::ModifyOtherKeys:
      // The answers come in the order of the questions: kitty's, if any, came first.
      if (kittyPushed_ || otherKeysSet_) return {};
      otherKeysSet_ = true;
      userOtherKeys_ = report.first;
      return "\x1b[>4;1m";
    case Kind::PrivateMode:
      // 1 set, 2 reset; 0 (not known) and 3 or 4 (fixed) leave nothing to set.
      if (report.first != kMetaSendsEscape || (report.second != 1 && report.second != 2) ||
          metaSet_)
        return {};
      metaSet_ = true;
      userMetaSendsEscape_ = report.second == 1;
      return "\x1b[?1036h";
    case Kind::CursorStyle:
      if (report.first >= 0 && report.first <= 6) cursorStyle_ = report.first;
      return {};
    case Kind::DeviceAttributes:
    case Kind::CursorPosition:  // taken by the terminal input itself
      return {};
  }
  return {};
}

std::string KeyboardModes::undo() {
  std::string bytes;
  if (kittyPushed_) bytes += "\x1b[<u";
  if (otherKeysSet_)
    bytes += userOtherKeys_ >= 0 ? "\x1b[>4;" + std::to_string(userOtherKeys_) + "m" : "\x1b[>4m";
  if (metaSet_) bytes += userMetaSendsEscape_ ? "\x1b[?1036h" : "\x1b[?1036l";
  stage_ = Stage::NotAsked;
  kittyPushed_ = otherKeysSet_ = metaSet_ = false;
  return bytes;
}

}  // namespace morvantic
