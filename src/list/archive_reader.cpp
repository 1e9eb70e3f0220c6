#include "list/archive_reader.h"

#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "list/zip_fields.h"

namespace morvantic::list {

namespace {

constexpr std::size_t kSlice = std::size_t{1} << 16;
// Behind a compression filter the input goes in small slices, so that the budget is looked at
// before a few input bytes can have grown into much output.
constexpr std::size_t kFilteredSlice = 1024;

// The error number of a failure that is no host error, as libarchive's own formats use it.
constexpr int kOtherError = -1;

// After this many data blocks in a row without a byte, a member's data counts as ended.
constexpr int kMostEmptyBlocks = 64;

// A ZIP's local header: its size before the name, and the flag of a UTF-8 name.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint64_t kUtf8Flag = 0x0800;

MemberKind kindOf(struct archive_entry* entry) {
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      return MemberKind::file;
    case AE_IFDIR:
      return MemberKind::folder;
    default:
      return MemberKind::other;
  }
}

}  // namespace

ArchiveReader::ArchiveReader(ArchiveSource& source, DecompressionBudget& budget)
    : source_(source), budget_(budget) {}

ArchiveReader::~ArchiveReader() {
  if (archive_ != nullptr) archive_read_free(archive_);
}

bool ArchiveReader::start(ZipReading zip) {
  if (archive_ != nullptr) archive_read_free(archive_);
  archive_ = newArchiveReading(zip);
  if (archive_ == nullptr) return false;
  archive_read_set_callback_data(archive_, this);
  archive_read_set_read_callback(archive_, &ArchiveReader::readBlock);
  if (source_.seekable()) {
    archive_read_set_seek_callback(archive_, &ArchiveReader::seekTo);
    archive_read_set_skip_callback(archive_, &ArchiveReader::skipBytes);
  }
  filterOutputCharged_ = 0;
  const int result = archive_read_open1(archive_);
  if (result == ARCHIVE_WARN) noteWarning();
  opened_ = result == ARCHIVE_OK || result == ARCHIVE_WARN;
  return opened_;
}

Opening ArchiveReader::open(ZipReading zip) {
  if (start(zip)) return Opening::archive;
  return archive_ == nullptr || source_.failed() || budget_.spent() ? Opening::failed
                                                                    : Opening::notArchive;
}

bool ArchiveReader::reopenByLocalHeaders() {
  if (archive_ == nullptr ||
      (archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP ||
      !source_.rewind())
    return false;
  return start(ZipReading::byLocalHeaders);
}

Step ArchiveReader::next(MemberHeader& header) {
  memberBytesRead_ = 0;
  block_ = {};
  hole_ = 0;
  dataOffset_ = 0;
  dataEnded_ = false;
  dataSize_ = -1;
  zipEntry_ = nullptr;
  struct archive_entry* entry = nullptr;
  int result = ARCHIVE_RETRY;
  // A reader that asks again and again gets a few more tries, then counts as failed.
  for (int tries = 0; result == ARCHIVE_RETRY && tries < 8; ++tries)
    result = archive_read_next_header(archive_, &entry);
  if (result == ARCHIVE_EOF) return Step::end;
  if (result == ARCHIVE_FAILED) {
    takeFailedName(entry, header.path);
    return Step::memberFailed;
  }
  if (result != ARCHIVE_OK && result != ARCHIVE_WARN) return Step::failed;
  // A filter may have decompressed much without asking for input, when its input ended.
  if (!chargeFilterOutput()) return Step::failed;
  const bool zip = (archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
  // libarchive's warning that a name flagged as UTF-8 is none is answered by the table or the
  // local header.
  const bool nameFromTable = zip && takeZipName(entry, header.path);
  if (result == ARCHIVE_WARN && !nameFromTable) noteWarning();
  if (!zip) {
    const char* utf8 = archive_entry_pathname_utf8(entry);
    const char* own = utf8 != nullptr ? utf8 : archive_entry_pathname(entry);
    header.path.assign(own != nullptr ? own : "");
  }
  header.kind = kindOf(entry);
  header.size = archive_entry_size_is_set(entry) != 0 ? archive_entry_size(entry) : -1;
  dataSize_ = header.size;
  header.dated = archive_entry_mtime_is_set(entry) != 0;
  header.modified = header.dated ? archive_entry_mtime(entry) : 0;
  header.encrypted = archive_entry_is_data_encrypted(entry) != 0;
  const char* linkUtf8 = archive_entry_hardlink_utf8(entry);
  const char* link = linkUtf8 != nullptr ? linkUtf8 : archive_entry_hardlink(entry);
  header.hardlink.assign(link != nullptr ? link : "");
  // A tar's hard link has no type of its own: it is the file it links to.
  if (!header.hardlink.empty() && archive_entry_filetype(entry) == 0)
    header.kind = MemberKind::file;
  return Step::member;
}

// The name of a member whose header cannot be read, as far as libarchive read it (empty where
// it did not). A ZIP's table moves on past it too, so that the members after it keep their
// entries.
void ArchiveReader::takeFailedName(struct archive_entry* entry, std::string& path) {
  path.clear();
  if (entry == nullptr) return;
  if ((archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP) {
    takeZipName(entry, path);
    zipEntry_ = nullptr;
    return;
  }
  const char* utf8 = archive_entry_pathname_utf8(entry);
  const char* own = utf8 != nullptr ? utf8 : archive_entry_pathname(entry);
  path.assign(own != nullptr ? own : "");
}

// The ZIP member's name: from the table where its next entry is this member (libarchive gives
// the stored bytes, the same UTF-8, or nothing where a flagged name is no UTF-8), read as a
// stream's otherwise, with a flagged name that libarchive gives none of from its local header.
// Whether the table or the header gave a name that libarchive could not.
bool ArchiveReader::takeZipName(struct archive_entry* entry, std::string& path) {
  const char* given = archive_entry_pathname(entry);
  const std::string_view name = given != nullptr ? given : "";
  zipEntry_ = nullptr;
  if (zipTableAt_ < zipTable_.size()) {
    const ZipTableEntry& stored = zipTable_[zipTableAt_++];
    if (name.empty() || name == stored.storedName) {
      zipEntry_ = &stored;
      path = zipMemberName(stored.storedName, stored.flaggedUtf8, stored.host);
      return name.empty();
    }
    zipTable_.clear();  // the two part ways: libarchive's order is not the table's
  }
  std::string stored;
  if (name.empty() && flaggedLocalName(stored)) {
    path = zipMemberName(stored, true, ZipHost::unknown);
    return true;
  }
  path = zipMemberName(name, false, ZipHost::unknown);
  return false;
}

// The stored name of the member whose local header libarchive has just read, from a seekable
// source beside it (a ZIP read by its local headers), where the header flags it as UTF-8: the
// one kind of name that libarchive gives none of. False where it cannot be read so.
bool ArchiveReader::flaggedLocalName(std::string& stored) {
  // Behind a filter, libarchive's offsets are those of what the filter gives, not the source's.
  if (!source_.seekable() || archive_filter_count(archive_) != 1) return false;
  const la_int64_t at = archive_read_header_position(archive_);
  const std::string_view header = source_.bytesAt(at, kLocalHeaderSize);
  if (header.size() < kLocalHeaderSize ||
      header.substr(0, 4) != std::string_view("PK\x03\x04", 4) ||
      (zipField(header, 6, 2) & kUtf8Flag) == 0)
    return false;
  const auto length = static_cast<std::size_t>(zipField(header, 26, 2));
  const std::string_view name =
      source_.bytesAt(at + static_cast<la_int64_t>(kLocalHeaderSize), length);
  if (name.size() < length) return false;
  stored.assign(name);
  return true;
}

// Read by blocks, not by archive_read_data, which gives a warning in place of the count of the
// bytes it has already copied: a member held in memory would lose its end.
bool ArchiveReader::takeDataBlock() {
  for (int tries = 0; block_.empty() && hole_ == 0 && !dataEnded_; ++tries) {
    const void* block = nullptr;
    std::size_t length = 0;
    la_int64_t offset = 0;
    const int result = archive_read_data_block(archive_, &block, &length, &offset);
    if (result == ARCHIVE_EOF || tries == kMostEmptyBlocks) {
      dataEnded_ = true;
      break;
    }
    // A check sum that does not match comes with the data's last block, or after it, as a
    // warning (libarchive 3.6) or a failure (3.7), and comes again if asked again: the data,
    // whole, ends after that block, and the lister warns of it either way.
    const bool whole = dataSize_ > 0 && dataOffset_ + (block != nullptr ? length : 0) >=
                                            static_cast<std::uint64_t>(dataSize_);
    if (result == ARCHIVE_WARN ||
        (result == ARCHIVE_FAILED && ((block != nullptr && length > 0) || whole))) {
      noteWarning();
      dataEnded_ = true;
    } else if (result != ARCHIVE_OK) {
      return false;
    }
    // A sparse member's hole before the block reads as zeros, as archive_read_data gives it.
    const auto at = static_cast<std::uint64_t>(std::max<la_int64_t>(0, offset));
    hole_ = at > dataOffset_ ? at - dataOffset_ : 0;
    block_ = std::string_view(static_cast<const char*>(block), block != nullptr ? length : 0);
  }
  return true;
}

std::int64_t ArchiveReader::readData(char* into, std::size_t size) {
  if (!takeDataBlock()) return -1;
  std::size_t n = 0;
  if (hole_ > 0) {
    n = static_cast<std::size_t>(std::min<std::uint64_t>(size, hole_));
    std::memset(into, 0, n);
    hole_ -= n;
  } else {
    n = std::min(size, block_.size());
    if (n > 0) std::memcpy(into, block_.data(), n);
    block_.remove_prefix(n);
  }
  dataOffset_ += n;
  memberBytesRead_ += n;
  return static_cast<std::int64_t>(n);
}

std::int64_t ArchiveReader::readThrough() {
  std::array<char, 16384> bytes{};
  std::int64_t total = 0;
  for (;;) {
    const std::int64_t n = readData(bytes.data(), bytes.size());
    if (n == 0) return total;
    if (n < 0 || !budget_.charge(static_cast<std::uint64_t>(n))) return -1;
    total += n;
  }
}

std::string ArchiveReader::errorText() const {
  if (source_.failed()) return source_.errorText();
  const char* text = archive_ != nullptr ? archive_error_string(archive_) : nullptr;
  return text != nullptr && *text != '\0' ? text : "it cannot be read";
}

void ArchiveReader::noteWarning() {
  const char* text = archive_error_string(archive_);
  if (!warning_.empty()) warning_ += "; ";
  warning_ += text != nullptr && *text != '\0' ? text : "libarchive gives a warning without a text";
}

// What came out of this reader's compression filters since the last look is charged.
bool ArchiveReader::chargeFilterOutput() {
  if (archive_filter_count(archive_) > 1) {
    const auto output =
        static_cast<std::uint64_t>(std::max<la_int64_t>(0, archive_filter_bytes(archive_, 0)));
    if (output > filterOutputCharged_) {
      const std::uint64_t grown = output - filterOutputCharged_;
      filterOutputCharged_ = output;
      budget_.charge(grown);
    }
  }
  if (!budget_.spent()) return true;
  archive_set_error(archive_, kOtherError, "the decompression budget is spent");
  return false;
}

// Until the filters are chosen, slices are small too: what is handed out before is what a
// filter may decompress without the budget being looked at.
std::size_t ArchiveReader::sliceSize() const {
  return !opened_ || archive_filter_count(archive_) > 1 ? kFilteredSlice : kSlice;
}

la_ssize_t ArchiveReader::readBlock(struct archive*, void* self, const void** block) {
  auto* reader = static_cast<ArchiveReader*>(self);
  if (!reader->chargeFilterOutput()) return ARCHIVE_FATAL;
  const std::int64_t n = reader->source_.read(block, reader->sliceSize());
  if (n >= 0) return static_cast<la_ssize_t>(n);
  archive_set_error(reader->archive_, kOtherError, "%s", reader->source_.errorText().c_str());
  return ARCHIVE_FATAL;
}

la_int64_t ArchiveReader::skipBytes(struct archive*, void* self, la_int64_t request) {
  return static_cast<ArchiveReader*>(self)->source_.skip(request);
}

la_int64_t ArchiveReader::seekTo(struct archive*, void* self, la_int64_t offset, int whence) {
  const std::int64_t position = static_cast<ArchiveReader*>(self)->source_.seek(offset, whence);
  return position < 0 ? ARCHIVE_FATAL : position;
}

}  // namespace morvantic::list
