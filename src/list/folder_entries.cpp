/*
 * Walks a directory's records in batches that getdents64 puts into one buffer. peek() finds the
 * next entry and refills the buffer when it is used up; next() is peek() plus a step over the
 * record found. The end and a failure both give false, and only error_ tells them apart.
 */
#include "list/folder_entries.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

namespace morvantic::list {

namespace {

constexpr std::size_t kBatch = std::size_t{32} << 10;
// The fields of a record of the host's directory read; records are read by copying, at any
// alignment.
constexpr std::size_t kLengthAt = offsetof(struct dirent64, d_reclen);
constexpr std::size_t kTypeAt = offsetof(struct dirent64, d_type);
constexpr std::size_t kNameAt = offsetof(struct dirent64, d_name);

}  // namespace

bool FolderEntries::readBatch() {
  if (ended_) return false;
  // After keepOnlyWhatIsLeft() the buffer may be smaller than the kBatch bytes the host is told it
  // may fill.
  if (capacity_ < kBatch) {
    batch_ = std::make_unique<char[]>(kBatch);
    capacity_ = kBatch;
  }
  next_ = size_ = 0;
  for (;;) {
    const ssize_t read = ::getdents64(descriptor_, batch_.get(), kBatch);
    if (read > 0) {
      size_ = static_cast<std::size_t>(read);
      return true;
    }
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) error_ = errno;
    ended_ = true;
    return false;
  }
}

bool FolderEntries::next(FolderEntry& entry) {
  if (!peek(entry)) return false;
  next_ += peekedLength_;
  return true;
}

bool FolderEntries::peek(FolderEntry& entry) {
  for (;;) {
    if (next_ == size_ && !readBatch()) return false;
    const char* record = batch_.get() + next_;
    unsigned short length = 0;
    std::memcpy(&length, record + kLengthAt, sizeof length);
    // The length must reach past the name's start and stay within the batch before memchr relies
    // on it.
    const void* end = length > kNameAt && length <= size_ - next_
                          ? std::memchr(record + kNameAt, '\0', length - kNameAt)
                          : nullptr;
    if (end == nullptr) {  // no record the host writes
      error_ = EIO;
      ended_ = true;
      next_ = size_ = 0;
      return false;
    }
    const std::string_view name(
        record + kNameAt,
        static_cast<std::size_t>(static_cast<const char*>(end) - (record + kNameAt)));
    if (name == "." || name == "..") {
      next_ += length;
      continue;
    }
    entry = {name, static_cast<unsigned char>(record[kTypeAt])};
    peekedLength_ = length;
    return true;
  }
}

void FolderEntries::rewind() {
  next_ = size_ = 0;
  error_ = 0;
  // A failed seek leaves the walk ended, so it cannot resume from the middle.
  ended_ = ::lseek(descriptor_, 0, SEEK_SET) != 0;
  if (ended_) error_ = errno;
}

// Shrinks the buffer to its unread bytes: with size_ 32768 and next_ 32000, 768 bytes move to
// offset 0. With nothing unread the buffer is freed, and the next read allocates one again.
void FolderEntries::keepOnlyWhatIsLeft() {
  const std::size_t left = size_ - next_;
  std::unique_ptr<char[]> kept;
  if (left > 0) {
    kept = std::make_unique<char[]>(left);
    std::memcpy(kept.get(), batch_.get() + next_, left);
  }
  batch_ = std::move(kept);
  capacity_ = size_ = left;
  next_ = 0;
}

}  // namespace morvantic::list
