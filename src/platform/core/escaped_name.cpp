#include "platform/core/escaped_name.h"

#include "platform/core/utf8_characters.h"

namespace morvantic {

namespace {

bool isControl(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

void appendOctal(std::string& out, unsigned char byte) {
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string escapedName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character character = utf8CharacterAt(text, at);
    const std::string_view bytes = text.substr(at, character.length);
    at += character.length;
    if (character.codePoint && *character.codePoint == '\\')
      out += "\\\\";
    else if (character.codePoint && !isControl(*character.codePoint))
      out += bytes;
    else
      for (const char byte : bytes) appendOctal(out, static_cast<unsigned char>(byte));
  }
  return out;
}

}  // namespace morvantic
