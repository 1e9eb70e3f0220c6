#include "list/zip_names.h"

#include <cstdint>

#include "platform/core/code_page_437.h"
#include "platform/core/utf8_characters.h"

namespace morvantic::list {

namespace {

// The Unix-like hosts of "version made by".
constexpr unsigned kUnix = 3;
constexpr unsigned kUnixOfAnotherMaker = 19;

// Whether the bytes are well-formed UTF-8, and whether a character of them takes more than
// one byte.
bool isUtf8(std::string_view bytes, bool& multiByte) {
  multiByte = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character character = utf8CharacterAt(bytes, at);
    if (!character.codePoint) return false;
    multiByte = multiByte || character.length > 1;
    at += character.length;
  }
  return true;
}

// The bytes read by code page 437: its first half is ASCII, the second its letters and signs.
std::string fromCodePage437(std::string_view bytes) {
  std::string name;
  name.reserve(bytes.size());
  for (const char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 128)
      name += c;
    else
      name += cp437ToUtf8(code);
  }
  return name;
}

}  // namespace

ZipHost zipHostOf(unsigned versionMadeBy) {
  const unsigned host = versionMadeBy >> 8;
  return host == kUnix || host == kUnixOfAnotherMaker ? ZipHost::unixLike : ZipHost::other;
}

std::string zipMemberName(std::string_view stored, bool flaggedUtf8, ZipHost host) {
  bool multiByte = false;
  const bool utf8 = isUtf8(stored, multiByte);
  const bool readAsUtf8 =
      flaggedUtf8 ? utf8
                  : utf8 && (host == ZipHost::unixLike || (host == ZipHost::unknown && multiByte));
  return readAsUtf8 ? std::string(stored) : fromCodePage437(stored);
}

}  // namespace morvantic::list
