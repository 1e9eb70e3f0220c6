/*
 * Serves a file's bytes by pread through two separate 64 KiB blocks, one for reads from a movable
 * position and one for looks at a given offset. Skipping and seeking change only the position; the
 * next read checks whether its block still covers that position and refills it if not. Since pread
 * is given its offset, the descriptor's own file offset is neither used nor moved.
 */
#include "list/disk_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace morvantic::list {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 16;

}  // namespace

DiskSource::DiskSource(int descriptor) : descriptor_(descriptor), block_(kBlockSize) {
  struct stat status = {};
  if (::fstat(descriptor, &status) == 0) fileSize_ = status.st_size;
}

std::int64_t DiskSource::read(const void** block, std::size_t most) {
  const std::int64_t blockEnd = blockOffset_ + static_cast<std::int64_t>(blockFilled_);
  // The refill starts at the position itself, not at a multiple of the block size. With 65536
  // bytes held from offset 0, position 65536 refills, while a seek back to 100 is served from
  // memory.
  if (position_ < blockOffset_ || position_ >= blockEnd) {
    ssize_t n = 0;
    do {
      n = ::pread(descriptor_, block_.data(), block_.size(), position_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      readError_ = errno;
      return -1;
    }
    blockOffset_ = position_;
    blockFilled_ = static_cast<std::size_t>(n);
    if (n == 0) return 0;
  }
  const auto inBlock = static_cast<std::size_t>(position_ - blockOffset_);
  const std::size_t n = std::min(most, blockFilled_ - inBlock);
  *block = block_.data() + inBlock;
  position_ += static_cast<std::int64_t>(n);
  return static_cast<std::int64_t>(n);
}

std::int64_t DiskSource::skip(std::int64_t request) {
  const std::int64_t room = std::max<std::int64_t>(0, fileSize_ - position_);
  // At position 900 of 1000, a request for 500 moves by 100 and returns 100; a negative request
  // moves nothing.
  const std::int64_t skipped = std::clamp<std::int64_t>(request, 0, room);
  position_ += skipped;
  return skipped;
}

std::int64_t DiskSource::seek(std::int64_t offset, int whence) {
  const std::int64_t position = seekedPosition(position_, fileSize_, offset, whence);
  if (position >= 0) position_ = position;
  return position;
}

bool DiskSource::rewind() {
  position_ = 0;
  return true;
}

std::string_view DiskSource::bytesAt(std::int64_t offset, std::size_t length) {
  if (lookBlock_.empty()) lookBlock_.resize(kBlockSize);
  const std::int64_t end = lookOffset_ + static_cast<std::int64_t>(lookFilled_);
  if (offset < lookOffset_ || offset + static_cast<std::int64_t>(length) > end) {
    if (length > kBlockSize) return {};
    ssize_t n = 0;
    do {
      n = ::pread(descriptor_, lookBlock_.data(), lookBlock_.size(), offset);
    } while (n < 0 && errno == EINTR);
    lookOffset_ = offset;
    // A failed look leaves this block empty and readError_ untouched, so failed() speaks for
    // read() alone.
    lookFilled_ = n < 0 ? 0 : static_cast<std::size_t>(n);
  }
  const auto at = static_cast<std::size_t>(offset - lookOffset_);
  // The view is shorter than asked near the end of the file, and a later refill overwrites the
  // bytes it points to.
  return {lookBlock_.data() + at, std::min(length, lookFilled_ - std::min(at, lookFilled_))};
}

std::string DiskSource::errorText() const {
  return readError_ != 0 ? std::strerror(readError_) : "it cannot be read";
}

}  // namespace morvantic::list
