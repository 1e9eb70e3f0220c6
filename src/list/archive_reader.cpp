#include "list/archive_reader.h"

#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace morvantic::list {

namespace {

using Support = int (*)(struct archive*);

// The formats the lister reads; raw, empty, mtree and the others stay out, so that a file of
// plain data is no archive.
constexpr std::array<Support, 10> kFormats = {
    archive_read_support_format_7zip,    archive_read_support_format_ar,
    archive_read_support_format_cab,     archive_read_support_format_cpio,
    archive_read_support_format_iso9660, archive_read_support_format_lha,
    archive_read_support_format_rar,     archive_read_support_format_rar5,
    archive_read_support_format_tar,     archive_read_support_format_zip,
};

constexpr std::array<Support, 9> kCompressionFilters = {
    archive_read_support_filter_bzip2, archive_read_support_filter_compress,
    archive_read_support_filter_gzip,  archive_read_support_filter_lz4,
    archive_read_support_filter_lzip,  archive_read_support_filter_lzma,
    archive_read_support_filter_lzop,  archive_read_support_filter_xz,
    archive_read_support_filter_zstd,
};

// The compression filters that libarchive decodes itself. A filter it would decode by running
// an outside program answers with a warning when it is enabled, so each is tried once on an
// archive of its own and only those that answer plainly are used.
const std::vector<Support>& builtInFilters() {
  static const std::vector<Support> filters = [] {
    std::vector<Support> found;
    for (const Support filter : kCompressionFilters) {
      struct archive* probe = archive_read_new();
      if (probe != nullptr && filter(probe) == ARCHIVE_OK) found.push_back(filter);
      archive_read_free(probe);
    }
    return found;
  }();
  return filters;
}

// Names stored as code page 437 bytes: ZIP names without their UTF-8 flag, LHA and CAB names.
constexpr const char* kNameOptions =
    "zip:hdrcharset=CP437,lha:hdrcharset=CP437,cab:hdrcharset=CP437";

constexpr std::size_t kBlockSize = std::size_t{1} << 16;
// Behind a compression filter the input goes in small slices, so that the budget is looked at
// before a few input bytes can have grown into much output.
constexpr std::size_t kFilteredSlice = 1024;
// How far into a nested program file ("MZ") the lister looks for an archive that it carries.
constexpr std::uint64_t kSelfExtractorScan = std::uint64_t{256} << 10;

// The error number of a failure that is no host error, as libarchive's own formats use it.
constexpr int kOtherError = -1;

constexpr std::string_view kSevenZipSignature("7z\xBC\xAF\x27\x1C", 6);
constexpr std::string_view kZipLocalHeader("PK\x03\x04", 4);

}  // namespace

bool DecompressionBudget::charge(std::uint64_t bytes) {
  if (spent_) return false;
  if (bytes > limit_ - used_) {
    used_ = limit_;
    spent_ = true;
    return false;
  }
  used_ += bytes;
  return true;
}

ArchiveReader::ArchiveReader(int descriptor, DecompressionBudget& budget)
    : descriptor_(descriptor), budget_(budget), block_(kBlockSize) {
  struct stat status = {};
  if (::fstat(descriptor, &status) == 0) fileSize_ = status.st_size;
}

ArchiveReader::ArchiveReader(ArchiveReader& outer, DecompressionBudget& budget)
    : outer_(&outer), budget_(budget), block_(kBlockSize) {}

ArchiveReader::~ArchiveReader() {
  if (archive_ != nullptr) archive_read_free(archive_);
}

void ArchiveReader::start(bool localHeadersOnly) {
  if (archive_ != nullptr) archive_read_free(archive_);
  archive_ = archive_read_new();
  if (localHeadersOnly) {
    archive_read_support_format_zip_streamable(archive_);
  } else {
    for (const Support format : kFormats) format(archive_);
  }
  for (const Support filter : builtInFilters()) filter(archive_);
  archive_read_set_options(archive_, kNameOptions);
  archive_read_set_callback_data(archive_, this);
  archive_read_set_read_callback(archive_, &ArchiveReader::readBlock);
  if (outer_ == nullptr) {
    archive_read_set_seek_callback(archive_, &ArchiveReader::seekTo);
    archive_read_set_skip_callback(archive_, &ArchiveReader::skipBytes);
  }
}

Opening ArchiveReader::open() {
  start(false);
  if (archive_ == nullptr) return Opening::failed;
  if (outer_ != nullptr) return openNested();
  if (openArchive()) return Opening::archive;
  return readError_ != 0 || budget_.spent() ? Opening::failed : Opening::notArchive;
}

// A 7z archive, and a self-extracting one, needs its end before its start: the lister tells
// them by their first bytes (or, for a program file, by an archive's signature in its first
// bytes) and does not read them.
Opening ArchiveReader::openNested() {
  while (preRead_ < kSevenZipSignature.size()) {
    const la_ssize_t n =
        archive_read_data(outer_->archive_, block_.data() + preRead_, kFilteredSlice - preRead_);
    if (n < 0) {
      outerError_ = outer_->errorText();
      return Opening::failed;
    }
    if (n == 0) break;
    if (!budget_.charge(static_cast<std::uint64_t>(n))) return Opening::failed;
    outer_->takenFromMember_ += static_cast<std::uint64_t>(n);
    streamRead_ += static_cast<std::uint64_t>(n);
    preRead_ += static_cast<std::size_t>(n);
  }
  const std::string_view first(block_.data(), preRead_);
  if (first.substr(0, kSevenZipSignature.size()) == kSevenZipSignature)
    return Opening::notReadableNested;
  startsLikeProgram_ = first.substr(0, 2) == "MZ";
  if (startsLikeProgram_) watchForSelfExtractor(first);
  if (openArchive()) return Opening::archive;
  if (!outerError_.empty() || budget_.spent()) return Opening::failed;
  return sevenZipOrSelfExtractor() ? Opening::notReadableNested : Opening::notArchive;
}

// Whether the program file that no format read carries a ZIP or a 7z archive within its first
// bytes, reading on to kSelfExtractorScan for it.
bool ArchiveReader::sevenZipOrSelfExtractor() {
  if (!startsLikeProgram_) return false;
  std::array<char, 4096> bytes{};
  while (!selfExtractorSeen_ && streamRead_ < kSelfExtractorScan) {
    const la_ssize_t n = archive_read_data(outer_->archive_, bytes.data(), bytes.size());
    if (n <= 0 || !budget_.charge(static_cast<std::uint64_t>(n))) break;
    outer_->takenFromMember_ += static_cast<std::uint64_t>(n);
    streamRead_ += static_cast<std::uint64_t>(n);
    watchForSelfExtractor({bytes.data(), static_cast<std::size_t>(n)});
  }
  return selfExtractorSeen_;
}

void ArchiveReader::watchForSelfExtractor(std::string_view bytes) {
  if (!startsLikeProgram_ || selfExtractorSeen_) return;
  scanTail_.append(bytes);
  selfExtractorSeen_ = scanTail_.find(kZipLocalHeader) != std::string::npos ||
                       scanTail_.find(kSevenZipSignature) != std::string::npos;
  const std::size_t keep = kSevenZipSignature.size() - 1;
  if (scanTail_.size() > keep) scanTail_.erase(0, scanTail_.size() - keep);
}

bool ArchiveReader::reopenByLocalHeaders() {
  if (outer_ != nullptr ||
      (archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP)
    return false;
  position_ = 0;
  blockFilled_ = 0;
  filterOutputCharged_ = 0;
  start(true);
  return archive_ != nullptr && openArchive();
}

bool ArchiveReader::openArchive() {
  opened_ = false;
  const bool opened = archive_read_open1(archive_) == ARCHIVE_OK;
  opened_ = opened;
  return opened;
}

Step ArchiveReader::next(MemberHeader& header) {
  takenFromMember_ = 0;
  struct archive_entry* entry = nullptr;
  int result = ARCHIVE_RETRY;
  // A reader that asks again and again gets a few more tries, then counts as failed.
  for (int tries = 0; result == ARCHIVE_RETRY && tries < 8; ++tries)
    result = archive_read_next_header(archive_, &entry);
  if (result == ARCHIVE_EOF) return Step::end;
  if (result == ARCHIVE_FAILED) return Step::memberFailed;
  if (result != ARCHIVE_OK && result != ARCHIVE_WARN) return Step::failed;
  const char* utf8 = archive_entry_pathname_utf8(entry);
  const char* own = utf8 != nullptr ? utf8 : archive_entry_pathname(entry);
  header.path.assign(own != nullptr ? own : "");
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      header.kind = MemberKind::file;
      break;
    case AE_IFDIR:
      header.kind = MemberKind::folder;
      break;
    default:
      header.kind = MemberKind::other;
  }
  header.size = archive_entry_size_is_set(entry) != 0 ? archive_entry_size(entry) : -1;
  header.dated = archive_entry_mtime_is_set(entry) != 0;
  header.modified = header.dated ? archive_entry_mtime(entry) : 0;
  header.encrypted = archive_entry_is_data_encrypted(entry) != 0;
  return Step::member;
}

std::int64_t ArchiveReader::readThrough() {
  std::array<char, 16384> bytes{};
  std::int64_t total = 0;
  for (;;) {
    const la_ssize_t n = archive_read_data(archive_, bytes.data(), bytes.size());
    if (n == 0) return total;
    if (n < 0 || !budget_.charge(static_cast<std::uint64_t>(n))) return -1;
    total += n;
  }
}

std::string ArchiveReader::errorText() const {
  if (!outerError_.empty()) return outerError_;
  if (readError_ != 0) return std::strerror(readError_);
  const char* text = archive_ != nullptr ? archive_error_string(archive_) : nullptr;
  return text != nullptr && *text != '\0' ? text : "it cannot be read";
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
  return !opened_ || archive_filter_count(archive_) > 1 ? kFilteredSlice : kBlockSize;
}

la_ssize_t ArchiveReader::readBlock(struct archive*, void* self, const void** block) {
  auto* reader = static_cast<ArchiveReader*>(self);
  if (!reader->chargeFilterOutput()) return ARCHIVE_FATAL;
  return reader->outer_ != nullptr ? reader->readFromOuter(block) : reader->readFromDisk(block);
}

la_ssize_t ArchiveReader::readFromDisk(const void** block) {
  const std::int64_t blockEnd = blockOffset_ + static_cast<std::int64_t>(blockFilled_);
  if (position_ < blockOffset_ || position_ >= blockEnd) {
    ssize_t n = 0;
    do {
      n = ::pread(descriptor_, block_.data(), block_.size(), position_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      readError_ = errno;
      archive_set_error(archive_, readError_, "%s", std::strerror(readError_));
      return ARCHIVE_FATAL;
    }
    blockOffset_ = position_;
    blockFilled_ = static_cast<std::size_t>(n);
    if (n == 0) return 0;
  }
  const auto inBlock = static_cast<std::size_t>(position_ - blockOffset_);
  const std::size_t n = std::min(sliceSize(), blockFilled_ - inBlock);
  *block = block_.data() + inBlock;
  position_ += static_cast<std::int64_t>(n);
  return static_cast<la_ssize_t>(n);
}

la_ssize_t ArchiveReader::readFromOuter(const void** block) {
  if (preRead_ > 0) {
    *block = block_.data();
    return static_cast<la_ssize_t>(std::exchange(preRead_, 0));
  }
  const la_ssize_t n = archive_read_data(outer_->archive_, block_.data(), sliceSize());
  if (n < 0) {
    outerError_ = outer_->errorText();
    archive_set_error(archive_, kOtherError, "%s", outerError_.c_str());
    return ARCHIVE_FATAL;
  }
  const auto taken = static_cast<std::uint64_t>(n);
  if (!budget_.charge(taken)) {
    archive_set_error(archive_, kOtherError, "the decompression budget is spent");
    return ARCHIVE_FATAL;
  }
  outer_->takenFromMember_ += taken;
  streamRead_ += taken;
  if (streamRead_ <= kSelfExtractorScan)
    watchForSelfExtractor({block_.data(), static_cast<std::size_t>(n)});
  *block = block_.data();
  return n;
}

la_int64_t ArchiveReader::skipBytes(struct archive*, void* self, la_int64_t request) {
  auto* reader = static_cast<ArchiveReader*>(self);
  const la_int64_t room = std::max<std::int64_t>(0, reader->fileSize_ - reader->position_);
  const la_int64_t skipped = std::clamp<la_int64_t>(request, 0, room);
  reader->position_ += skipped;
  return skipped;
}

la_int64_t ArchiveReader::seekTo(struct archive*, void* self, la_int64_t offset, int whence) {
  auto* reader = static_cast<ArchiveReader*>(self);
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = reader->position_;
  if (whence == SEEK_END) base = reader->fileSize_;
  if (offset < -base || offset > INT64_MAX - base) return ARCHIVE_FATAL;
  reader->position_ = base + offset;
  return reader->position_;
}

}  // namespace morvantic::list
