#include "platform/terminal/key_decoder.h"

#include <cstdint>

#include "platform/console/keys.h"
#include "platform/terminal/code_page_437.h"

namespace morvantic {

namespace {

constexpr char kEsc = '\x1b';
// A sequence longer than this without its final byte is garbage, not a key still arriving.
constexpr std::size_t kLongestSequence = 32;

const DecodedKey kIncomplete{0, {}};

std::string functionKey(int number) {
  // F1 to F10 have the scan codes 59 to 68; F11 and F12 came later, as 133 and 134.
  return number <= 10 ? Key::extended(58 + number) : Key::extended(122 + number);
}

// The key of "Esc [ <number> ~", whatever modifiers follow the number.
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

// The key of a final letter after "Esc [" or "Esc O" (modifiers do not change it).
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

bool isParameter(char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool isIntermediate(char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool isFinal(char c) {
  return c >= 0x40 && c <= 0x7E;
}

// Bytes from "Esc [" on: parameters, intermediates, one final byte.
DecodedKey decodeControlSequence(std::string_view bytes, bool burstEnded) {
  if (bytes.size() >= 3 && bytes[2] == '[') {
    // The Linux console's F1 to F5: Esc [ [ A to E.
    if (bytes.size() < 4) return burstEnded ? DecodedKey{bytes.size(), {}} : kIncomplete;
    const char final = bytes[3];
    if (final >= 'A' && final <= 'E') return {4, functionKey(final - 'A' + 1)};
    return {3, {}};
  }
  std::size_t at = 2;
  bool plain = true;    // digits and semicolons only, as keys send them
  int firstNumber = 0;  // the key's number; what follows the first ";" is its modifiers
  bool inFirstNumber = true;
  // A sequence is cut at the same byte however its bytes were split between reads.
  while (at < bytes.size() && at < kLongestSequence && isParameter(bytes[at])) {
    const char c = bytes[at];
    if (c >= '0' && c <= '9') {
      if (inFirstNumber && firstNumber < 1000) firstNumber = firstNumber * 10 + (c - '0');
    } else if (c == ';') {
      inFirstNumber = false;
    } else {
      plain = false;
    }
    ++at;
  }
  while (at < bytes.size() && at < kLongestSequence && isIntermediate(bytes[at])) {
    plain = false;
    ++at;
  }
  if (at >= kLongestSequence) return {at, {}};
  if (at >= bytes.size()) return burstEnded ? DecodedKey{at, {}} : kIncomplete;
  if (!isFinal(bytes[at])) return {at, {}};  // cut short by a byte that belongs to the next key
  const char final = bytes[at];
  const std::size_t length = at + 1;
  if (!plain) return {length, {}};
  if (final == '~') return {length, tildeKey(firstNumber)};
  return {length, letterKey(final)};
}

// Bytes from "Esc O" on: an optional modifier, then one letter.
DecodedKey decodeSingleShift(std::string_view bytes, bool burstEnded) {
  std::size_t at = 2;
  while (at < bytes.size() && at < kLongestSequence &&
         ((bytes[at] >= '0' && bytes[at] <= '9') || bytes[at] == ';'))
    ++at;
  if (at >= kLongestSequence) return {at, {}};
  if (at >= bytes.size()) return burstEnded ? DecodedKey{at, {}} : kIncomplete;
  if (!isFinal(bytes[at])) return {at, {}};
  return {at + 1, keypadKey(bytes[at])};
}

DecodedKey decodeEscape(std::string_view bytes, bool burstEnded) {
  if (bytes.size() == 1) return burstEnded ? DecodedKey{1, Key::Escape} : kIncomplete;
  switch (bytes[1]) {
    case '[':
      return decodeControlSequence(bytes, burstEnded);
    case 'O':
      return decodeSingleShift(bytes, burstEnded);
    // Esc and 0 together is F10, for terminals that keep F10 for their own menu (Alt-0
    // sends exactly this).
    case '0':
      return {2, Key::F10};
    // A second Esc starts a key of its own: the first one was pressed alone.
    case kEsc:
      return {1, Key::Escape};
    // Esc with another key is that key with Alt, which has no use here.
    default:
      return {2, {}};
  }
}

// A UTF-8 character becomes its code page 437 byte where there is one.
DecodedKey decodeUtf8(std::string_view bytes, bool burstEnded) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  std::size_t length;
  char32_t character;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07;
  } else {
    return {1, {}};
  }
  for (std::size_t at = 1; at < length; ++at) {
    if (at >= bytes.size()) return burstEnded ? DecodedKey{at, {}} : kIncomplete;
    const auto next = static_cast<std::uint8_t>(bytes[at]);
    if ((next & 0xC0) != 0x80) return {at, {}};
    character = (character << 6) | (next & 0x3F);
  }
  const auto code = cp437FromUnicode(character);
  if (!code || *code < 0x80) return {length, {}};
  return {length, std::string(1, static_cast<char>(*code))};
}

bool startsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

void KeyDecoder::addSequence(std::string bytes, std::string key) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return;
  sequences_.emplace_back(std::move(bytes), std::move(key));
}

DecodedKey KeyDecoder::decode(std::string_view bytes, bool burstEnded) const {
  const char first = bytes[0];
  if (first == kEsc) {
    const std::pair<std::string, std::string>* longest = nullptr;
    bool longerPossible = false;
    for (const auto& sequence : sequences_) {
      if (startsWith(bytes, sequence.first)) {
        if (!longest || sequence.first.size() > longest->first.size()) longest = &sequence;
      } else if (startsWith(sequence.first, bytes)) {
        longerPossible = true;
      }
    }
    if (longerPossible && !burstEnded) return kIncomplete;
    if (longest) return {longest->first.size(), longest->second};
    return decodeEscape(bytes, burstEnded);
  }
  switch (first) {
    case '\r':
    case '\n':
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

}  // namespace morvantic
