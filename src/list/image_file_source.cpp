/*
 * Lets a file inside a disk image be read as a seekable archive source. read(), skip() and seek()
 * share position_, while bytesAt() looks elsewhere without moving it. What read() and bytesAt()
 * give lies in the object's own buffers, so the next call of the same method overwrites it.
 */
#include "list/image_file_source.h"

#include <algorithm>

#include "list/disk_image.h"
#include "list/tsk_library.h"

namespace morvantic::list {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 16;

}  // namespace

ImageFileSource::ImageFileSource(TSK_FS_FILE* file)
    : file_(file), size_(file->meta != nullptr ? std::max<TSK_OFF_T>(0, file->meta->size) : 0) {}

std::int64_t ImageFileSource::readAt(std::int64_t offset, char* into, std::size_t length) {
  if (offset >= size_) return 0;
  // Cut to the file's size: at offset 900 of 1000, a request for 512 becomes 100.
  const auto wanted = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(length), size_ - offset));
  // Clears what an earlier call left, so that an error found afterwards belongs to this read.
  tsk().tsk_error_reset();
  const ssize_t n = tsk().tsk_fs_file_read(file_, offset, into, wanted, TSK_FS_FILE_READ_FLAG_NONE);
  return n < 0 ? -1 : n;
}

std::int64_t ImageFileSource::read(const void** block, std::size_t most) {
  if (block_.empty()) block_.resize(kBlockSize);
  const std::int64_t n = readAt(position_, block_.data(), std::min(most, block_.size()));
  *block = block_.data();
  if (n < 0) error_ = imageErrorText("its data cannot be read");
  if (n > 0) position_ += n;
  return n;
}

std::int64_t ImageFileSource::skip(std::int64_t request) {
  // The inner min keeps the upper bound from going below 0 when position_ lies past the end, as
  // std::clamp requires.
  const std::int64_t skipped =
      std::clamp<std::int64_t>(request, 0, size_ - std::min(position_, size_));
  position_ += skipped;
  return skipped;
}

std::int64_t ImageFileSource::seek(std::int64_t offset, int whence) {
  const std::int64_t position = seekedPosition(position_, size_, offset, whence);
  if (position >= 0) position_ = position;
  return position;
}

bool ImageFileSource::rewind() {
  position_ = 0;
  return true;
}

std::string_view ImageFileSource::bytesAt(std::int64_t offset, std::size_t length) {
  looked_.resize(length);
  const std::int64_t n = offset < 0 ? -1 : readAt(offset, looked_.data(), length);
  looked_.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, n)));
  return looked_;
}

}  // namespace morvantic::list
