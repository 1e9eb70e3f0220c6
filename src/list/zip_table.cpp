/*
 * Reads the central directory into memory in one piece and walks its headers, each of which gives
 * the place of the next by its lengths. One entry is built per header, its sizes and offset taken
 * from the ZIP64 extra field where needed, and the entries are sorted at the end. A directory that
 * is too large or cut short, or a header that does not fit, gives an empty list, never a partial
 * one.
 */
#include "list/zip_table.h"

#include <algorithm>
#include <string_view>

#include "list/zip_fields.h"

namespace morvantic::list {

namespace {

constexpr std::string_view kCentralHeader("PK\x01\x02", 4);
constexpr std::size_t kCentralHeaderSize = 46;
// A directory larger than this is left to libarchive alone (64 MiB, some 700,000 members).
constexpr std::uint64_t kLargestTable = std::uint64_t{64} << 20;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint32_t kFull = 0xFFFFFFFF;

// The sizes and the local header's offset, from the ZIP64 extra field where the header's own
// fields are full; there they come in order: uncompressed size, compressed size, offset.
void readPlaces(std::string_view header, std::string_view extra, ZipTableEntry& entry) {
  entry.size = zipField(header, 24, 4);
  entry.compressedSize = zipField(header, 20, 4);
  entry.localHeader = zipField(header, 42, 4);
  if (entry.size != kFull && entry.compressedSize != kFull && entry.localHeader != kFull) return;
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const auto id = zipField(extra, at, 2);
    const auto length = static_cast<std::size_t>(zipField(extra, at + 2, 2));
    if (id == kZip64Extra) {
      std::size_t field = at + 4;
      // Clipped, so that a length running past the extra field cannot lead to a read beyond it.
      const std::size_t end = std::min(extra.size(), at + 4 + length);
      // A value that is not full takes no room in the extra field: where only the offset is full,
      // its 8 bytes come first, at at + 4.
      for (std::uint64_t* value : {&entry.size, &entry.compressedSize, &entry.localHeader}) {
        if (*value != kFull) continue;
        if (field + 8 > end) break;
        *value = zipField(extra, field, 8);
        field += 8;
      }
      return;
    }
    at += 4 + length;
  }
}

}  // namespace

std::vector<ZipTableEntry> readZipTable(ArchiveSource& source, const ZipEndCheck& end) {
  std::vector<ZipTableEntry> entries;
  if (!end.directoryFound || end.directorySize > kLargestTable) return entries;
  const std::string table = bytesOfSource(source, static_cast<std::int64_t>(end.directoryOffset),
                                          static_cast<std::size_t>(end.directorySize));
  if (table.size() < end.directorySize) return entries;
  const std::string_view bytes(table);
  // checkZipEnd allows at most one member per 46 bytes, so with the 64 MiB limit this reserves at
  // most 1,458,888 entries.
  entries.reserve(static_cast<std::size_t>(end.members));
  for (std::size_t at = 0; entries.size() < end.members;) {
    if (at + kCentralHeaderSize > bytes.size() || bytes.substr(at, 4) != kCentralHeader) return {};
    const std::string_view header = bytes.substr(at, kCentralHeaderSize);
    const auto nameLength = static_cast<std::size_t>(zipField(header, 28, 2));
    const auto extraLength = static_cast<std::size_t>(zipField(header, 30, 2));
    const auto commentLength = static_cast<std::size_t>(zipField(header, 32, 2));
    // A header with a 9-byte name, a 28-byte extra field and no comment puts the next one 83 bytes
    // on.
    const std::size_t next = at + kCentralHeaderSize + nameLength + extraLength + commentLength;
    if (next > bytes.size()) return {};
    ZipTableEntry entry;
    // Copied into the entry's own string, since the table is gone on return.
    entry.storedName = bytes.substr(at + kCentralHeaderSize, nameLength);
    entry.flaggedUtf8 = (zipField(header, 8, 2) & 0x0800) != 0;
    entry.host = zipHostOf(static_cast<unsigned>(zipField(header, 4, 2)));
    const unsigned flags = static_cast<unsigned>(zipField(header, 8, 2));
    entry.encrypted = (flags & 0x0001) != 0;
    entry.method = static_cast<unsigned>(zipField(header, 10, 2));
    readPlaces(header, bytes.substr(at + kCentralHeaderSize + nameLength, extraLength), entry);
    entries.push_back(std::move(entry));
    at = next;
  }
  // Stable, so that entries with the same offset keep the directory's order.
  std::stable_sort(
      entries.begin(), entries.end(),
      [](const ZipTableEntry& a, const ZipTableEntry& b) { return a.localHeader < b.localHeader; });
  return entries;
}

}  // namespace morvantic::list
