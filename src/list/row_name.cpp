/*
 * Makes the names shown in a listing by turning each UTF-8 character of a host name into one
 * capital code page 437 byte. Because of that, lengths cut afterwards count characters, not UTF-8
 * bytes. File rows split at the last point before converting; folder parts are converted whole and
 * left to normalisedPart to shorten.
 */
#include "list/row_name.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/code_page_437.h"
#include "platform/core/utf8_characters.h"
#include "platform/files/file_names.h"

namespace morvantic::list {

namespace {

constexpr char kNoCharacter = '_';

char codePageCapital(const Utf8Character& character) {
  if (!character.codePoint) return kNoCharacter;
  const char32_t codePoint = *character.codePoint;
  std::uint8_t code = 0;
  if (codePoint >= 32 && codePoint <= 126) {
    code = static_cast<std::uint8_t>(codePoint);
  } else {
    const auto found = cp437FromUnicode(codePoint);
    // Codes below 128 found here are glyphs drawn at control codes, such as the smiling face at 1.
    // An e with an acute accent is found at 130 and goes on to its capital, 144.
    if (!found || *found < 128 || *found == 255) return kNoCharacter;
    code = *found;
  }
  return static_cast<char>(cp437Capital(code));
}

std::string withoutBytes(std::string text, std::string_view bytes) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [&](char c) { return bytes.find(c) != std::string_view::npos; }),
             text.end());
  return text;
}

}  // namespace

std::string codePageCapitals(std::string_view hostName) {
  std::string bytes;
  bytes.reserve(hostName.size());
  for (std::size_t at = 0; at < hostName.size();) {
    const Utf8Character character = utf8CharacterAt(hostName, at);
    bytes += codePageCapital(character);
    at += character.length;
  }
  return bytes;
}

std::string listedName(std::string_view hostName) {
  constexpr std::size_t kNameLength = 8;
  constexpr std::size_t kExtensionLength = 3;
  // A point is one byte of its own in UTF-8 and inside no other character's bytes.
  const std::size_t point = hostName.rfind('.');
  const std::string_view hostExtension =
      point == std::string_view::npos ? std::string_view() : hostName.substr(point + 1);
  // "Report.v2.final.txt" gives "REPORTV2FINAL" here, cut below to "REPORTV2", and is shown as
  // "REPORTV2.TXT". Without a point, substr takes the whole host name.
  std::string name = withoutBytes(codePageCapitals(hostName.substr(0, point)), ". ");
  std::string extension = withoutBytes(codePageCapitals(hostExtension), " ");
  name.resize(std::min(name.size(), kNameLength));
  extension.resize(std::min(extension.size(), kExtensionLength));
  // Compared with the uncut host extension: "a.giffy" also cuts to GIF, but is shown as "A.GI~".
  if (extension == "GIF" && !sameButForCase(hostExtension, "gif")) extension = "GI~";
  return extension.empty() ? name : name + '.' + extension;
}

std::string folderPartName(std::string_view hostName) {
  return normalisedPart(codePageCapitals(hostName));
}

}  // namespace morvantic::list
