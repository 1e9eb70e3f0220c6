#include "platform/core/utf8_characters.h"

namespace morvantic {

namespace {

bool isContinuation(unsigned char byte, unsigned char lowest = 0x80, unsigned char highest = 0xBF) {
  return byte >= lowest && byte <= highest;
}

}  // namespace

Utf8Character utf8CharacterAt(std::string_view text, std::size_t position) {
  const std::string_view rest = text.substr(position);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  // The range of the second byte and the number of bytes, by the lead byte; the narrower
  // second-byte ranges keep out overlong forms, surrogates and values beyond U+10FFFF.
  unsigned char lowest = 0x80, highest = 0xBF;
  std::size_t length = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    if (lead == 0xE0) lowest = 0xA0;
    if (lead == 0xED) highest = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    if (lead == 0xF0) lowest = 0x90;
    if (lead == 0xF4) highest = 0x8F;
  } else {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == rest.size()) return {std::nullopt, 1, true};
    if (!isContinuation(byte(i), i == 1 ? lowest : 0x80, i == 1 ? highest : 0xBF)) return {};
    value = (value << 6) | (byte(i) & 0x3Fu);
  }
  return {value, length};
}

}  // namespace morvantic
