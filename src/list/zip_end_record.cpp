#include "list/zip_end_record.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "list/zip_fields.h"

namespace morvantic::list {

namespace {

constexpr std::string_view kLocalHeader("PK\x03\x04", 4);
constexpr std::string_view kEndRecord("PK\x05\x06", 4);
constexpr std::string_view kZip64Locator("PK\x06\x07", 4);
constexpr std::string_view kZip64EndRecord("PK\x06\x06", 4);
constexpr std::int64_t kEndRecordSize = 22;
constexpr std::int64_t kLongestComment = 0xFFFF;
constexpr std::int64_t kLocatorSize = 20;
constexpr std::int64_t kZip64EndRecordSize = 56;
constexpr std::uint64_t kSmallestCentralHeader = 46;

// The central directory as an end record describes it.
struct Directory {
  std::int64_t recordStart = 0;  // where the (ZIP64) end record starts
  std::uint64_t members = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

// The last end record whose comment fits the file, searched in the file's last bytes.
std::int64_t findEndRecord(ArchiveSource& source, std::int64_t fileSize) {
  const std::int64_t tailStart =
      std::max<std::int64_t>(0, fileSize - kEndRecordSize - kLongestComment);
  const std::string tail =
      bytesOfSource(source, tailStart, static_cast<std::size_t>(fileSize - tailStart));
  for (std::size_t at = tail.rfind(kEndRecord); at != std::string::npos;
       at = at == 0 ? std::string::npos : tail.rfind(kEndRecord, at - 1)) {
    if (tail.size() - at < kEndRecordSize) continue;
    if (at + kEndRecordSize + zipField(tail, at + 20, 2) <= tail.size())
      return tailStart + static_cast<std::int64_t>(at);
  }
  return -1;
}

// Reads the ZIP64 end record that the locator before the end record points to; false, with
// the reason, where there is none.
bool readZip64(ArchiveSource& source, std::int64_t endRecord, Directory& directory,
               std::string& why) {
  const std::string locator = bytesOfSource(source, endRecord - kLocatorSize, kLocatorSize);
  if (locator.size() < kLocatorSize || locator.substr(0, 4) != kZip64Locator) {
    why = "its end record claims " + std::to_string(directory.members) +
          " members or a directory past 4 GiB, and there is no ZIP64 record to hold them";
    return false;
  }
  const auto recordStart = static_cast<std::int64_t>(zipField(locator, 8, 8));
  const std::string record = bytesOfSource(source, recordStart, kZip64EndRecordSize);
  if (recordStart >= endRecord || record.size() < kZip64EndRecordSize ||
      record.substr(0, 4) != kZip64EndRecord) {
    why = "its ZIP64 end record is not where its locator points";
    return false;
  }
  directory.recordStart = recordStart;
  directory.members = zipField(record, 32, 8);
  directory.size = zipField(record, 40, 8);
  directory.offset = zipField(record, 48, 8);
  return true;
}

}  // namespace

ZipEndCheck checkZipEnd(ArchiveSource& source, std::int64_t fileSize) {
  if (bytesOfSource(source, 0, kLocalHeader.size()) != kLocalHeader) return {};
  const std::int64_t endRecord = findEndRecord(source, fileSize);
  if (endRecord < 0) return {false, "it has no end record: it may be cut short"};
  const std::string record = bytesOfSource(source, endRecord, kEndRecordSize);
  // An archive of several volumes is left to libarchive, which says what it cannot read.
  if (zipField(record, 4, 2) != 0 || zipField(record, 6, 2) != 0) return {};
  Directory directory{endRecord, zipField(record, 10, 2), zipField(record, 12, 4),
                      zipField(record, 16, 4)};
  std::string why;
  if ((directory.members == 0xFFFF || directory.size == 0xFFFFFFFF ||
       directory.offset == 0xFFFFFFFF) &&
      !readZip64(source, endRecord, directory, why))
    return {false, why, false, 0, 0, 0};
  const auto start = static_cast<std::uint64_t>(directory.recordStart);
  // A directory where the record says, but damaged, is libarchive's to report.
  if (directory.offset > start || directory.size != start - directory.offset)
    return {false,
            "its end record does not point at its central directory: it may be cut short, "
            "and the record found be a member's"};
  if (directory.members > directory.size / kSmallestCentralHeader)
    return {false, "its end record claims " + std::to_string(directory.members) +
                       " members, more than its central directory can hold"};
  return {true, {}, true, directory.offset, directory.size, directory.members};
}

}  // namespace morvantic::list
