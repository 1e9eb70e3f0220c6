/*
 * Decodes raw FAT and exFAT directory entries into the kind, name, cluster, size and date that a
 * listing needs. Only fatEntryKind and exfatEntryDate check the entry's length; the other readers
 * index straight into the bytes, so a caller must have a full 32-byte entry before using them.
 * Both date readers pick their own two words and share one decoder, which refuses impossible
 * dates.
 */
#include "list/fat_entry.h"

namespace morvantic::list {

namespace {

constexpr std::uint8_t kVolumeLabel = 0x08;
constexpr std::uint8_t kLongNamePart = 0x0F;
constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::uint8_t kStandsForDeletedByte = 0x05;

std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}
std::uint16_t little16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(byteAt(bytes, at) | byteAt(bytes, at + 1) << 8);
}

// One part of a short name as a row carries it.
std::string rowPart(std::string_view part, bool first) {
  std::string out;
  for (std::size_t at = 0; at < part.size(); ++at) {
    std::uint8_t code = byteAt(part, at);
    // This runs before the tests below, so a stored 05 becomes E5 and is kept as a letter instead
    // of turning into "_" as a control code.
    if (first && at == 0 && code == kStandsForDeletedByte) code = kDeleted;
    if (code == ' ' || code == '.') continue;
    if (code < 32 || code == 127 || code == 255) {
      out += '_';
      continue;
    }
    // Small letters a to z are capitals in a row whatever the flags say; the code page's own
    // letters above 127 are kept as stored, byte for byte.
    out += static_cast<char>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
  }
  return out;
}

int daysInMonth(int year, int month) {
  // The month must be 1 to 12, as it indexes the table. The century rule matters here, since
  // stored years run from 1980 to 2107 and 2100 is no leap year.
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

FatEntryKind fatEntryKind(std::string_view entry) {
  if (entry.size() < kFatEntrySize) return FatEntryKind::other;
  const std::uint8_t first = byteAt(entry, 0);
  const std::uint8_t attributes = byteAt(entry, 11);
  // A long name's part also has the volume label bit set (0F includes 08), so it must be ruled out
  // before the label test.
  if (first == 0 || first == kDeleted || (attributes & 0x3F) == kLongNamePart)
    return FatEntryKind::other;
  if ((attributes & kVolumeLabel) != 0) return FatEntryKind::volumeLabel;
  return FatEntryKind::shortEntry;
}

std::string shortEntryName(std::string_view entry) {
  std::string name = rowPart(entry.substr(0, 8), true);
  const std::string extension = rowPart(entry.substr(8, 3), false);
  if (name.empty()) name = "_";
  return extension.empty() ? name : name + '.' + extension;
}

std::uint32_t shortEntryCluster(std::string_view entry) {
  return static_cast<std::uint32_t>(little16(entry, 26)) |
         static_cast<std::uint32_t>(little16(entry, 20)) << 16;
}

std::uint32_t shortEntrySize(std::string_view entry) {
  return static_cast<std::uint32_t>(little16(entry, 28)) |
         static_cast<std::uint32_t>(little16(entry, 30)) << 16;
}

std::optional<RowDate> fatStoredDate(std::uint16_t date, std::uint16_t time) {
  RowDate stored;
  // Date 5865 hex gives 44, 3 and 5, which is 2024-03-05; time 6D40 hex gives 13:42.
  stored.year = 1980 + (date >> 9);
  stored.month = (date >> 5) & 0x0F;
  stored.day = date & 0x1F;
  stored.hour = time >> 11;
  stored.minute = (time >> 5) & 0x3F;
  const int seconds = (time & 0x1F) * 2;
  // The month is tested before daysInMonth uses it. Five bits of two-second steps reach 62, so the
  // seconds are checked as well, though the row's date does not receive them.
  if (stored.month < 1 || stored.month > 12 || stored.day < 1 ||
      stored.day > daysInMonth(stored.year, stored.month) || stored.hour > 23 ||
      stored.minute > 59 || seconds > 59)
    return std::nullopt;
  return stored;
}

std::optional<RowDate> shortEntryDate(std::string_view entry) {
  return fatStoredDate(little16(entry, 24), little16(entry, 22));
}

std::optional<RowDate> exfatEntryDate(std::string_view entry) {
  constexpr std::uint8_t kFileEntry = 0x85;
  if (entry.size() < kFatEntrySize || byteAt(entry, 0) != kFileEntry) return std::nullopt;
  return fatStoredDate(little16(entry, 14), little16(entry, 12));
}

}  // namespace morvantic::list
