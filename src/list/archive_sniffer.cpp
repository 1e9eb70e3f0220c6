#include "list/archive_sniffer.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace morvantic::list {

namespace {

constexpr std::string_view kSevenZipSignature("7z\xBC\xAF\x27\x1C", 6);
constexpr std::string_view kZipLocalHeader("PK\x03\x04", 4);

// Signatures at the start: ZIP, RAR 4 and 5, CAB, ar, cpio (portable and new ASCII forms), and
// the compression filters gzip, compress, bzip2, xz, lzip, lzop, zstd and lz4 (also its older
// frame).
constexpr std::array<std::string_view, 14> kStarts = {
    std::string_view("PK", 2),
    std::string_view("Rar!\x1A\x07", 6),
    std::string_view("MSCF", 4),
    std::string_view("!<arch>\n", 8),
    std::string_view("07070", 5),
    std::string_view("\x1F\x8B", 2),
    std::string_view("\x1F\x9D", 2),
    std::string_view("BZh", 3),
    std::string_view("\xFD"
                     "7zXZ\x00",
                     6),
    std::string_view("LZIP", 4),
    std::string_view("\x89LZO\x00", 5),
    std::string_view("\x28\xB5\x2F\xFD", 4),
    std::string_view("\x04\x22\x4D\x18", 4),
    std::string_view("\x02\x21\x4C\x18", 4),
};

std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

bool startsWithSignature(std::string_view bytes) {
  for (const std::string_view start : kStarts)
    if (bytes.substr(0, start.size()) == start) return true;
  if (bytes.size() < 2) return false;
  // Binary cpio, either byte order.
  if ((byteAt(bytes, 0) == 0xC7 && byteAt(bytes, 1) == 0x71) ||
      (byteAt(bytes, 0) == 0x71 && byteAt(bytes, 1) == 0xC7))
    return true;
  // An lz4 or zstd skippable frame.
  if (bytes.size() >= 4 && (byteAt(bytes, 0) & 0xF0) == 0x50 &&
      bytes.substr(1, 3) == "\x2A\x4D\x18")
    return true;
  // An LHA header: its method "-lh?-" or "-lz?-" after two bytes.
  return bytes.size() >= 7 && bytes[2] == '-' && bytes[3] == 'l' && bytes[6] == '-';
}

// A raw lzma stream: its properties byte and a dictionary of 2^n or 2^n + 2^(n-1) bytes.
bool looksLikeLzma(std::string_view bytes) {
  if (bytes.size() < 5 || byteAt(bytes, 0) > (4 * 5 + 4) * 9 + 8) return false;
  std::uint32_t dictionary = 0;
  for (std::size_t i = 4; i >= 1; --i) dictionary = (dictionary << 8) | byteAt(bytes, i);
  if (dictionary == 0) return false;
  while ((dictionary & 1) == 0) dictionary >>= 1;
  return dictionary == 1 || dictionary == 3;
}

// A tar header: "ustar" at 257, or its check sum right (the old format has no magic), counted
// over unsigned and over signed bytes, as writers did both.
bool looksLikeTar(std::string_view bytes) {
  if (bytes.size() < 512) return false;
  if (bytes.substr(257, 5) == "ustar") return true;
  std::int64_t stored = 0;
  bool digits = false;
  for (std::size_t i = 148; i < 156; ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '7') {
      stored = stored * 8 + (c - '0');
      digits = true;
    } else if (c != ' ' && c != '\0') {
      return false;
    }
  }
  std::int64_t unsignedSum = 0;
  std::int64_t signedSum = 0;
  for (std::size_t i = 0; i < 512; ++i) {
    const bool field = i >= 148 && i < 156;
    unsignedSum += field ? ' ' : byteAt(bytes, i);
    signedSum += field ? ' ' : static_cast<signed char>(bytes[i]);
  }
  return digits && (stored == unsignedSum || stored == signedSum);
}

}  // namespace

Sniffed sniff(std::string_view firstBytes, bool whole) {
  if (firstBytes.substr(0, kSevenZipSignature.size()) == kSevenZipSignature)
    return Sniffed::sevenZip;
  if (firstBytes.substr(0, 2) == "MZ") return Sniffed::program;
  if (startsWithSignature(firstBytes) || looksLikeLzma(firstBytes) || looksLikeTar(firstBytes))
    return Sniffed::maybeArchive;
  // An ISO 9660 volume descriptor at sector 16 of 2,048 bytes.
  if (firstBytes.size() >= kDiscImageSniffed)
    return firstBytes.substr(32769, 5) == "CD001" ? Sniffed::maybeArchive : Sniffed::noArchive;
  return whole ? Sniffed::noArchive : Sniffed::needsMore;
}

bool programCarriesArchive(std::string_view firstBytes) {
  const std::string_view scanned = firstBytes.substr(0, kSelfExtractorScan);
  return scanned.find(kZipLocalHeader) != std::string_view::npos ||
         scanned.find(kSevenZipSignature) != std::string_view::npos;
}

}  // namespace morvantic::list
