#include "list/archive_signatures.h"

#include <unistd.h>

#include <array>
#include <string_view>

namespace morvantic::list {

namespace {

using namespace std::string_view_literals;

// The marks that start a file of a format or filter: ZIP (every record starts "PK"), 7z, RAR,
// CAB, ar, the cpio forms, gzip and compress, bzip2, xz, lzip, lzop, zstd, lz4 (also its old
// frame), and program files that may carry an archive.
constexpr std::array kLeadingMarks = {
    "PK"sv,
    "7z\xBC\xAF\x27\x1C"sv,
    "Rar!\x1A\x07"sv,
    "MSCF"sv,
    "!<arch>\n"sv,
    "!<thin>\n"sv,
    "07070"sv,
    "070727"sv,
    "\xC7\x71"sv,
    "\x71\xC7"sv,
    "\x1F\x8B"sv,
    "\x1F\x9D"sv,
    "BZh"sv,
    "\xFD"
    "7zXZ\0"sv,
    "LZIP"sv,
    "\x89LZO\0"sv,
    "\x28\xB5\x2F\xFD"sv,
    "\x04\x22\x4D\x18"sv,
    "\x02\x21\x4C\x18"sv,
    "MZ"sv,
    "\x7F"
    "ELF"sv,
};

constexpr std::size_t kTarBlock = 512;
constexpr std::int64_t kIsoMarkOffset = 32769;  // "CD001" of the first volume descriptor
constexpr std::size_t kTailScan = 1024;         // where a ZIP's end record lies, with a comment

std::uint64_t littleEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
    value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// A raw LZMA stream has no mark: its header is a properties byte, a dictionary size, an
// uncompressed size that is unknown or below 2^38, and data that starts with 0.
bool mayBeLzma(std::string_view head) {
  if (head.size() < 14 || static_cast<unsigned char>(head[0]) > 224 || head[13] != 0) return false;
  const std::uint64_t size = littleEndian(head.substr(5, 8));
  return size == ~std::uint64_t{0} || size < (std::uint64_t{1} << 38);
}

// A tar header of any age: its checksum, in octal at 148, sums its bytes with the checksum
// field counted as blanks (as unsigned or as signed bytes).
bool mayBeTar(std::string_view head) {
  if (head.size() < kTarBlock) return false;
  if (head.substr(257, 5) == "ustar") return true;
  std::uint64_t stored = 0;
  bool digits = false;
  for (const char c : head.substr(148, 8)) {
    if (c >= '0' && c <= '7') {
      stored = stored * 8 + static_cast<unsigned>(c - '0');
      digits = true;
    } else if (c != ' ' && c != '\0') {
      return false;
    } else if (digits) {
      break;
    }
  }
  if (!digits) return false;
  std::int64_t unsignedSum = 0;
  std::int64_t signedSum = 0;
  for (std::size_t i = 0; i < kTarBlock; ++i) {
    const char c = i >= 148 && i < 156 ? ' ' : head[i];
    unsignedSum += static_cast<unsigned char>(c);
    signedSum += static_cast<signed char>(c);
  }
  return static_cast<std::int64_t>(stored) == unsignedSum ||
         static_cast<std::int64_t>(stored) == signedSum;
}

bool mayBeLha(std::string_view head) {
  return head.size() >= 7 && head[2] == '-' && head[3] == 'l' &&
         (head[4] == 'h' || head[4] == 'z') && head[6] == '-';
}

std::string_view readAt(int descriptor, std::int64_t offset, char* buffer, std::size_t size) {
  const ssize_t n = ::pread(descriptor, buffer, size, offset);
  return {buffer, n > 0 ? static_cast<std::size_t>(n) : 0};
}

}  // namespace

bool mayBeArchive(int descriptor, std::int64_t size) {
  if (size <= 0) return false;
  std::array<char, kTarBlock> headBuffer{};
  return mayBeArchive(descriptor, size,
                      readAt(descriptor, 0, headBuffer.data(), headBuffer.size()));
}

bool mayBeArchive(int descriptor, std::int64_t size, std::string_view first) {
  if (size <= 0) return false;
  const std::string_view head = first.substr(0, kTarBlock);
  for (const std::string_view mark : kLeadingMarks)
    if (head.substr(0, mark.size()) == mark) return true;
  if (mayBeLha(head) || mayBeLzma(head) || mayBeTar(head)) return true;
  std::array<char, 5> isoBuffer{};
  if (size > kIsoMarkOffset &&
      readAt(descriptor, kIsoMarkOffset, isoBuffer.data(), isoBuffer.size()) == "CD001")
    return true;
  std::array<char, kTailScan> tailBuffer{};
  const std::int64_t tailStart =
      size > static_cast<std::int64_t>(kTailScan) ? size - static_cast<std::int64_t>(kTailScan) : 0;
  const std::string_view tail = readAt(descriptor, tailStart, tailBuffer.data(), tailBuffer.size());
  return tail.find("PK\x05\x06"sv) != std::string_view::npos;
}

}  // namespace morvantic::list
