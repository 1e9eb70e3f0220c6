// Turns arbitrary host names into row names, heading parts and message text. Every row name
// is at most 12 bytes of code page 437 capitals that end no line and no listing, holds at most
// one point, and holds ".GIF" exactly when the name ends in ".gif" in any case; its file row
// keeps the size and the date in their columns and reads back as that file. Every heading
// part holds only such bytes. A name's message text holds no control byte and reads back, by
// a plain undoing of its escapes, as the name.
//
// Input: the host name, byte for byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/gif_filter.h"
#include "analysis/line_fields.h"
#include "list/listing_lines.h"
#include "list/row_name.h"
#include "platform/core/escaped_name.h"
#include "platform/files/file_names.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool isRowByte(unsigned char byte) {
  return (byte >= 32 && byte <= 126) || (byte >= 128 && byte <= 254);
}

bool endsInGif(std::string_view name) {
  return name.size() >= 4 && morvantic::sameButForCase(name.substr(name.size() - 4), ".gif");
}

void checkRowName(std::string_view hostName) {
  using namespace morvantic::list;
  const std::string name = listedName(hostName);
  require(name.size() <= 12);
  for (const char c : name) {
    require(isRowByte(static_cast<unsigned char>(c)));
    require(c < 'a' || c > 'z');
    require(c != ' ');
  }
  const std::size_t point = name.find('.');
  require(point == std::string::npos || (name.find('.', point + 1) == std::string::npos &&
                                         point <= 8 && name.size() - point - 1 <= 3));
  require(point != std::string::npos || name.size() <= 8);
  std::string row;
  appendFileRow(row, name, 1234567, {1992, 7, 4, 13, 5});
  require(row.size() == 41);
  require(row.compare(12, 29, "   1234567 07-04-92   1:05p\r\n") == 0);
  require(morvantic::containsGifMark(row) == endsInGif(hostName));
  const morvantic::LineFields fields = morvantic::decodeLineFields(row.substr(0, 39));
  require(fields.size == 1234567 && fields.month == 7 && fields.year == 92);
  for (const char c : folderPartName(hostName)) require(isRowByte(static_cast<unsigned char>(c)));
}

// Undoes the escapes of a message's name: a backslash and three octal digits is that byte,
// two backslashes are one.
std::string unescaped(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    require(i + 1 < text.size());
    if (text[i + 1] == '\\') {
      bytes += '\\';
      ++i;
      continue;
    }
    require(i + 3 < text.size());
    int value = 0;
    for (std::size_t j = i + 1; j <= i + 3; ++j) {
      require(text[j] >= '0' && text[j] <= '7');
      value = value * 8 + (text[j] - '0');
    }
    require(value <= 255);
    bytes += static_cast<char>(value);
    i += 3;
  }
  return bytes;
}

void checkMessageText(std::string_view hostName) {
  const std::string shown = morvantic::escapedName(hostName);
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    require(byte >= 32 && byte != 127);
  }
  require(unescaped(shown) == hostName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view hostName(reinterpret_cast<const char*>(data), size);
  checkRowName(hostName);
  checkMessageText(hostName);
  return 0;
}
