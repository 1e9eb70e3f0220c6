#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <csignal>
#include <cstdint>

#include "platform/console/keys.h"
#include "platform/core/code_page_437.h"
#include "platform/core/utf8_characters.h"

namespace morvantic {

namespace {

constexpr char kEsc = '\x1b';
// A sequence longer than this without its final byte is garbage, not a key still arriving.
// Keys send at most some 20 bytes; the terminal's answers run longer (xterm's device
// attributes are 35 bytes), and cut short, their rest would be typed.
constexpr std::size_t kLongestSequence = 128;

const DecodedKey kIncomplete{0, {}};

// What the decoder is set to take the terminal's bytes for (key_decoder.h).
struct Forms {
  bool kittyKeys = false;
  bool cursorReports = false;
};

std::string functionKey(int number) {
  // F1 to F10 have the scan codes 59 to 68; F11 and F12 came later, as 133 and 134.
  return number <= 10 ? Key::extended(58 + number) : Key::extended(122 + number);
}

// The key of "Esc [ <number> ~".
std::string tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return Key::Home;
    case 2:
      return Key::Insert;
    case 3:
      return Key::Delete;
    case 4:
    case 8:
      return Key::End;
    case 5:
      return Key::PageUp;
    case 6:
      return Key::PageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(number - 11);
    case 23:
    case 24:
      return functionKey(number - 12);
    default:
      return {};
  }
}

// The key of a final letter after "Esc [" or "Esc O".
std::string letterKey(char final) {
  switch (final) {
    case 'A':
      return Key::Up;
    case 'B':
      return Key::Down;
    case 'C':
      return Key::Right;
    case 'D':
      return Key::Left;
    case 'H':
      return Key::Home;
    case 'F':
      return Key::End;
    case 'Z':
      return Key::ShiftTab;
    case 'P':
      return functionKey(1);
    case 'Q':
      return functionKey(2);
    case 'R':
      return functionKey(3);
    case 'S':
      return functionKey(4);
    default:
      return {};
  }
}

// The keypad in application mode, "Esc O" and a letter.
std::string keypadKey(char final) {
  if (final >= 'p' && final <= 'y') return std::string(1, static_cast<char>('0' + (final - 'p')));
  switch (final) {
    case 'M':
      return Key::Enter;
    case 'n':
      return ".";
    case 'j':
      return "*";
    case 'k':
      return "+";
    case 'm':
      return "-";
    case 'o':
      return "/";
    default:
      return letterKey(final);
  }
}

// The modifier bits of a terminal's modifier parameter (1 + the bits). Caps Lock and Num Lock
// (64 and 128) are states, not keys held: a key sent with them alone is the plain key.
int modifierBits(int parameter) {
  return parameter > 1 ? (parameter - 1) & ~(64 | 128) : 0;
}

KeyPress plain(std::string code) {
  return {0, std::move(code)};
}

// The key pressed with the modifier bits as well as those it may already carry (Esc before a
// modified sequence adds Alt): the one place where modifiers are applied to a key. Shift on
// Tab is Shift-Tab, which already holds its Shift. Bits beyond the six modifiers that
// terminals send name no key this program knows.
KeyPress withModifiers(KeyPress key, int bits) {
  if (key.code.empty() || bits == 0) return key;
  if (bits > 63) return {};
  bits |= key.modifiers;
  if (key.code == Key::Tab && (bits & Key::Modifier::Shift) != 0) key.code = Key::ShiftTab;
  if (key.code == Key::ShiftTab) bits &= ~Key::Modifier::Shift;
  key.modifiers = bits;
  return key;
}

// The key of a character code in the kitty and modifyOtherKeys forms, modifiers aside.
std::string characterKey(long code) {
  switch (code) {
    case 9:
      return Key::Tab;
    case 13:
      return Key::Enter;
    case 27:
      return Key::Escape;
    case 8:
    case 127:
      return Key::Backspace;
    case 0:
      return Key::extended(3);
    default:
      break;
  }
  // The kitty keypad: its digits, its operators and its Enter.
  if (code >= 57399 && code <= 57408) return std::string(1, static_cast<char>('0' + code - 57399));
  if (code >= 57409 && code <= 57415) {
    constexpr char kOperators[] = "./*-+\r=";
    return std::string(1, kOperators[code - 57409]);
  }
  if (code > 0 && code < 0x80) return std::string(1, static_cast<char>(code));
  if (code < 0x110000) {
    const auto byte = cp437FromUnicode(static_cast<char32_t>(code));
    if (byte && *byte >= 0x80) return std::string(1, static_cast<char>(*byte));
  }
  return {};
}

// A code that stands for a character typed, not for a key that types none (Tab, Enter, Esc,
// Backspace, the keys kitty numbers in the private use area).
bool isTypedCode(long code) {
  return code >= 32 && code != 127 && !(code >= 57344 && code <= 63743);
}

// The signal that the terminal driver raises for the control character of Ctrl and this key.
int signalOfControlKey(long code) {
  switch (code | 0x20) {  // the letter in either case
    case 'c':
      return SIGINT;
    case 'z':
      return SIGTSTP;
    default:
      return code == '\\' ? SIGQUIT : 0;
  }
}

// A character code sent with modifiers, and the shifted character kitty may report beside it.
// Ctrl-C, Ctrl-\ and Ctrl-Z keep their signals; Alt-0 is F10, as Esc and 0 together are. A
// code that carries the character typed (xterm's forms do) is that character when Shift is
// the only modifier, and so is a shifted character reported with Shift alone.
DecodedKey modifiedCharacter(long code, long shifted, int parameter, bool codeIsTyped) {
  DecodedKey decoded;
  const int bits = modifierBits(parameter);
  if (bits == Key::Modifier::Ctrl && (decoded.signal = signalOfControlKey(code)) != 0)
    return decoded;
  if (code == '0' && bits == Key::Modifier::Alt) {
    decoded.key = plain(Key::F10);
  } else if (bits == Key::Modifier::Shift && isTypedCode(shifted)) {
    decoded.key = plain(characterKey(shifted));
  } else if (bits == Key::Modifier::Shift && codeIsTyped && isTypedCode(code)) {
    decoded.key = plain(characterKey(code));
  } else {
    decoded.key = withModifiers(plain(characterKey(code)), bits);
  }
  return decoded;
}

bool isParameter(char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool isIntermediate(char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool isFinal(char c) {
  return c >= 0x40 && c <= 0x7E;
}

// The numbers of a control sequence, "1;5", "97:65;2:1": the first part of each parameter,
// for the first parameter (kitty's key) the part after its colon, the shifted key, and for
// the second (the modifiers) the part after its colon, the kitty event type.
struct Parameters {
  static constexpr std::size_t kKept = 4;
  long value[kKept] = {};
  std::size_t count = 0;
  long shifted = 0;   // 0: none reported
  int event = 1;      // 1 press, 2 repeat, 3 release
  bool plain = true;  // digits, ';' and ':' only, as keys send them

  long at(std::size_t index, long absent) const {
    return index < count && index < kKept && value[index] != 0 ? value[index] : absent;
  }
};

Parameters parseParameters(std::string_view text) {
  Parameters parameters;
  std::size_t index = 0;
  std::size_t part = 0;
  long number = 0;
  bool any = false;
  auto store = [&] {
    if (index < Parameters::kKept && part == 0) parameters.value[index] = number;
    if (index == 0 && part == 1) parameters.shifted = number;
    if (index == 1 && part == 1) parameters.event = static_cast<int>(number);
    number = 0;
  };
  for (const char c : text) {
    any = true;
    if (c >= '0' && c <= '9') {
      if (number < 10'000'000) number = number * 10 + (c - '0');
    } else if (c == ';') {
      store();
      ++index;
      part = 0;
    } else if (c == ':') {
      store();
      ++part;
    } else {
      parameters.plain = false;
    }
  }
  if (any) {
    store();
    parameters.count = index + 1;
    if (parameters.count > Parameters::kKept) parameters.plain = false;  // no key sends so many
  }
  return parameters;
}

// The key of a control sequence that names a key by number or letter: its parameters and its
// final byte (an intermediate "$" of rxvt's Shift form counts as the final).
KeyPress functionSequenceKey(const Parameters& p, char final) {
  const int bits = modifierBits(static_cast<int>(p.at(1, 1)));
  const KeyPress tilde = plain(tildeKey(static_cast<int>(p.at(0, 0))));
  switch (final) {
    case '~':
      return withModifiers(tilde, bits);
    // rxvt's modified forms of the "~" keys: Shift, Ctrl, and both.
    case '$':
      return withModifiers(tilde, Key::Modifier::Shift);
    case '^':
      return withModifiers(tilde, Key::Modifier::Ctrl);
    case '@':
      return withModifiers(tilde, Key::Modifier::Ctrl + Key::Modifier::Shift);
    // rxvt's Shift-arrows.
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      if (p.count != 0) return {};
      return withModifiers(plain(letterKey(static_cast<char>(final - 'a' + 'A'))),
                           Key::Modifier::Shift);
    default:
      return withModifiers(plain(letterKey(final)), bits);
  }
}

// The key of a whole control sequence; with cursorReports, the report of the cursor's position
// that has the form of a modified F3.
DecodedKey controlSequenceKey(const Parameters& p, char final, const Forms& forms) {
  if (!p.plain || p.event == 3) return {};  // not a key, or a key's release
  if (forms.cursorReports && final == 'R' && p.count == 2 && p.value[0] > 0) {
    DecodedKey report;
    report.report = TerminalReport{TerminalReport::Kind::CursorPosition, p.value[0], p.value[1]};
    return report;
  }
  const bool kittyKeys = forms.kittyKeys;
  const int modifiers = static_cast<int>(p.at(1, 1));
  // modifyOtherKeys: Esc [ 27 ; modifiers ; character ~
  if (final == '~' && p.at(0, 0) == 27 && p.count >= 3)
    return modifiedCharacter(p.at(2, 0), 0, modifiers, true);
  // xterm's other form and kitty's: Esc [ character[:shifted] ; modifiers u
  if (final == 'u') return modifiedCharacter(p.at(0, 0), p.shifted, modifiers, !kittyKeys);
  return {0, functionSequenceKey(p, final)};
}

// The terminal's answers to the program's questions: a private marker ("?" or ">") before
// the numbers, as no key sends.
std::optional<TerminalReport> terminalReport(std::string_view parameterBytes,
                                             std::string_view intermediates, char final) {
  if (parameterBytes.empty() || (parameterBytes[0] != '?' && parameterBytes[0] != '>'))
    return std::nullopt;
  using Kind = TerminalReport::Kind;
  const bool query = parameterBytes[0] == '?';
  const Parameters p = parseParameters(parameterBytes.substr(1));
  // The device attributes list any number of features after the terminal's class.
  if (query && intermediates.empty() && final == 'c')
    return TerminalReport{Kind::DeviceAttributes, p.value[0]};
  if (!p.plain) return std::nullopt;
  if (query && intermediates.empty() && final == 'u')
    return TerminalReport{Kind::KeyboardFlags, p.value[0]};
  if (query && intermediates == "$" && final == 'y' && p.count == 2)
    return TerminalReport{Kind::PrivateMode, p.value[0], p.value[1]};
  if (!query && intermediates.empty() && final == 'm' && p.count >= 1 && p.value[0] == 4)
    return TerminalReport{Kind::ModifyOtherKeys, p.count >= 2 ? p.value[1] : -1};
  return std::nullopt;
}

DecodedKey taking(std::size_t length, DecodedKey decoded) {
  decoded.length = length;
  return decoded;
}

// Bytes from "Esc [" on: parameters, intermediates, one final byte.
DecodedKey decodeControlSequence(std::string_view bytes, bool burstEnded, const Forms& forms) {
  std::size_t at = 2;
  // A sequence is cut at the same byte however its bytes were split between reads.
  while (at < bytes.size() && at < kLongestSequence && isParameter(bytes[at])) ++at;
  const Parameters parameters = parseParameters(bytes.substr(2, at - 2));
  // rxvt ends its Shift forms in "$", which is otherwise an intermediate byte (as in a
  // terminal's reports, which go on to a final byte).
  if (at < bytes.size() && at < kLongestSequence && bytes[at] == '$') {
    if (at + 1 == bytes.size() && !burstEnded) return kIncomplete;
    if (at + 1 == bytes.size() || !isFinal(bytes[at + 1]))
      return taking(at + 1, controlSequenceKey(parameters, '$', forms));
  }
  const std::size_t intermediatesAt = at;
  while (at < bytes.size() && at < kLongestSequence && isIntermediate(bytes[at])) ++at;
  if (at >= kLongestSequence) return {at, {}};
  if (at >= bytes.size()) return burstEnded ? DecodedKey{at, {}} : kIncomplete;
  if (!isFinal(bytes[at])) return {at, {}};  // cut short by a byte that belongs to the next key
  const std::size_t length = at + 1;
  const std::string_view intermediates = bytes.substr(intermediatesAt, at - intermediatesAt);
  DecodedKey decoded;
  if ((decoded.report =
           terminalReport(bytes.substr(2, intermediatesAt - 2), intermediates, bytes[at])) ||
      !intermediates.empty())
    return taking(length, decoded);
  return taking(length, controlSequenceKey(parameters, bytes[at], forms));
}

// Bytes from "Esc O" on: an optional modifier, then one letter. rxvt sends Ctrl-arrows as
// "Esc O" and a small letter.
DecodedKey decodeSingleShift(std::string_view bytes, bool burstEnded) {
  std::size_t at = 2;
  while (at < bytes.size() && at < kLongestSequence &&
         ((bytes[at] >= '0' && bytes[at] <= '9') || bytes[at] == ';'))
    ++at;
  if (at >= kLongestSequence) return {at, {}};
  if (at >= bytes.size()) return burstEnded ? DecodedKey{at, {}} : kIncomplete;
  const char final = bytes[at];
  if (!isFinal(final)) return {at, {}};
  const Parameters parameters = parseParameters(bytes.substr(2, at - 2));
  if (parameters.count > 2) return {at + 1, {}};
  // The modifier is the last number: "Esc O 5 A" and "Esc O 1 ; 5 A" alike.
  const int bits = modifierBits(
      parameters.count == 0 ? 1 : static_cast<int>(parameters.at(parameters.count - 1, 1)));
  if (final >= 'a' && final <= 'd' && parameters.count == 0)
    return {at + 1, withModifiers(plain(letterKey(static_cast<char>(final - 'a' + 'A'))),
                                  Key::Modifier::Ctrl)};
  return {at + 1, withModifiers(plain(keypadKey(final)), bits)};
}

bool startsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

using Sequences = std::vector<std::pair<std::string, KeyPress>>;

// The sequences that stand for one key each, whatever the terminal's description says, and
// that the forms with parameters do not read: a new one is a row here.
const Sequences& fixedSequences() {
  using namespace Key::Modifier;
  static const Sequences sequences = {
      // The Linux console's F1 to F5.
      {"\x1b[[A", plain(functionKey(1))},
      {"\x1b[[B", plain(functionKey(2))},
      {"\x1b[[C", plain(functionKey(3))},
      {"\x1b[[D", plain(functionKey(4))},
      {"\x1b[[E", plain(functionKey(5))},
      // st's Insert and Delete while the keypad is in its numeric mode, where the program
      // leaves it, alone and with Shift or Ctrl. Only with a modifier ("Esc [ 1 ; 2 P") is
      // "Esc [ P" F1, as xterm sends it.
      {"\x1b[4h", plain(Key::Insert)},
      {"\x1b[P", plain(Key::Delete)},
      {"\x1b[4l", {Shift, Key::Insert}},
      {"\x1b[2K", {Shift, Key::Delete}},
      {"\x1b[L", {Ctrl, Key::Insert}},
      {"\x1b[M", {Ctrl, Key::Delete}},
  };
  return sequences;
}

// The longest of the sequences that the bytes begin with, kept in `longest`, and whether the
// bytes begin one that is longer than they are.
bool findSequence(const Sequences& sequences, std::string_view bytes,
                  const Sequences::value_type*& longest) {
  bool longerPossible = false;
  for (const auto& sequence : sequences) {
    if (startsWith(bytes, sequence.first)) {
      if (!longest || sequence.first.size() > longest->first.size()) longest = &sequence;
    } else if (startsWith(sequence.first, bytes)) {
      longerPossible = true;
    }
  }
  return longerPossible;
}

DecodedKey decodeOrdinary(std::string_view bytes, bool burstEnded);
DecodedKey decodeBuiltIn(std::string_view bytes, bool burstEnded, const Forms& forms);

// The terminal's report of a setting asked for (DECRQSS): "Esc P 1 $ r", the setting as the
// sequence that sets it would end, and the string terminator "Esc \\". Terminals differ in the
// digit that says the request was understood, so a setting is read wherever one is given. Only
// the cursor's style is asked for ("2 SP q"). Nothing: the bytes are no report, as when Alt
// with P sends "Esc P" alone.
std::optional<DecodedKey> decodeSettingReport(std::string_view bytes, bool burstEnded) {
  std::size_t at = 2;
  while (at < bytes.size() && at < kLongestSequence && bytes[at] >= '0' && bytes[at] <= '9') ++at;
  const std::string_view introducer = bytes.substr(at, 2);
  if (std::string_view("$r").substr(0, introducer.size()) != introducer) return std::nullopt;
  if (introducer.size() < 2) return burstEnded ? std::nullopt : std::optional(kIncomplete);
  const std::size_t body = at + 2;
  const std::size_t end = bytes.substr(0, kLongestSequence).find("\x1b\\", body);
  if (end == std::string_view::npos) {
    if (bytes.size() < kLongestSequence && !burstEnded) return kIncomplete;
    return DecodedKey{std::min(bytes.size(), kLongestSequence), {}};
  }
  DecodedKey decoded{end + 2, {}};
  std::string_view setting = bytes.substr(body, end - body);
  if (setting.size() < 2 || setting.substr(setting.size() - 2) != " q") return decoded;
  setting.remove_suffix(2);
  const Parameters p = parseParameters(setting);
  if (p.plain && p.count <= 1)
    decoded.report = TerminalReport{TerminalReport::Kind::CursorStyle, p.value[0]};
  return decoded;
}

// Esc followed at once by another key: that key with Alt, which this program has no use for.
// Esc and 0 together is F10, for terminals that keep F10 for their own menu (Alt-0 sends
// exactly this).
DecodedKey decodeEscape(std::string_view bytes, bool burstEnded, const Forms& forms) {
  if (bytes.size() == 1) return burstEnded ? DecodedKey{1, Key::Escape} : kIncomplete;
  switch (bytes[1]) {
    case '[':
      return decodeControlSequence(bytes, burstEnded, forms);
    case 'O':
      return decodeSingleShift(bytes, burstEnded);
    case '0':
      return {2, Key::F10};
    case 'P':
      if (const auto report = decodeSettingReport(bytes, burstEnded)) return *report;
      break;
    case kEsc: {
      // A second Esc that starts a sequence is that key with Alt; one alone is an Esc of its
      // own, the first having been pressed alone.
      if (bytes.size() == 2) return burstEnded ? DecodedKey{1, Key::Escape} : kIncomplete;
      if (bytes[2] != '[' && bytes[2] != 'O') return {1, Key::Escape};
      const DecodedKey rest = decodeBuiltIn(bytes.substr(1), burstEnded, forms);
      if (rest.length == 0) return kIncomplete;
      // An answer of the terminal that follows an Esc at once is no key pressed with Alt.
      if (rest.report) return {1, Key::Escape};
      return {1 + rest.length, withModifiers(rest.key, Key::Modifier::Alt)};
    }
    default:
      break;
  }
  const DecodedKey rest = decodeOrdinary(bytes.substr(1), burstEnded);
  if (rest.length == 0) return kIncomplete;
  return {1 + rest.length, withModifiers(rest.key, Key::Modifier::Alt)};
}

// A UTF-8 character becomes its code page 437 byte where there is one.
DecodedKey decodeUtf8(std::string_view bytes, bool burstEnded) {
  const Utf8Character character = utf8CharacterAt(bytes, 0);
  if (character.cut) return burstEnded ? DecodedKey{bytes.size(), {}} : kIncomplete;
  const auto code = character.codePoint ? cp437FromUnicode(*character.codePoint) : std::nullopt;
  if (!code || *code < 0x80) return {character.length, {}};
  return {character.length, std::string(1, static_cast<char>(*code))};
}

// A key that does not start with Esc. Enter is the carriage return; the line feed is Ctrl-J.
DecodedKey decodeOrdinary(std::string_view bytes, bool burstEnded) {
  const char first = bytes[0];
  switch (first) {
    case '\r':
      return {1, Key::Enter};
    case '\x7f':
    case '\b':
      return {1, Key::Backspace};
    // Ctrl-Space or Ctrl-@ sends a NUL, which the keyboard gives as 0, 3.
    case '\0':
      return {1, Key::extended(3)};
    default:
      break;
  }
  if (static_cast<std::uint8_t>(first) < 0x80) return {1, std::string(1, first)};
  return decodeUtf8(bytes, burstEnded);
}

// A sequence of the fixed ones, or one of the forms that the decoder reads.
DecodedKey decodeBuiltIn(std::string_view bytes, bool burstEnded, const Forms& forms) {
  const Sequences::value_type* longest = nullptr;
  if (findSequence(fixedSequences(), bytes, longest) && !burstEnded) return kIncomplete;
  if (longest) return {longest->first.size(), longest->second};
  return decodeEscape(bytes, burstEnded, forms);
}

}  // namespace

void KeyDecoder::addSequence(std::string bytes, std::string key) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return;
  sequences_.emplace_back(std::move(bytes), std::move(key));
}

// Esc and 0 together are F10 (decodeEscape), also where the Esc comes as a sequence of its own
// (kitty's "Esc [ 27 u", the modifyOtherKeys form "Esc [ 27 ; 1 ; 27 ~"): the key after it is
// awaited as after a plain Esc.
DecodedKey KeyDecoder::decode(std::string_view bytes, bool burstEnded) const {
  DecodedKey first = decodeKey(bytes, burstEnded);
  if (first.key != plain(Key::Escape) || first.length < 2) return first;
  const std::string_view rest = bytes.substr(first.length);
  if (rest.empty()) return burstEnded ? first : kIncomplete;
  const DecodedKey next = decodeKey(rest, burstEnded);
  if (next.length == 0) return kIncomplete;
  return next.key == plain("0") ? DecodedKey{first.length + next.length, Key::F10} : first;
}

DecodedKey KeyDecoder::decodeKey(std::string_view bytes, bool burstEnded) const {
  if (bytes[0] != kEsc) return decodeOrdinary(bytes, burstEnded);
  // The terminal's own sequences come first.
  const Sequences::value_type* longest = nullptr;
  if (findSequence(sequences_, bytes, longest) && !burstEnded) return kIncomplete;
  if (longest) return {longest->first.size(), longest->second};
  return decodeBuiltIn(bytes, burstEnded, Forms{kittyKeys_, cursorReports_});
}

}  // namespace morvantic
