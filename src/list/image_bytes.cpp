/*
 * Reads an image's bytes at any offset, from a descriptor or from a string in memory. Both ways
 * give -1 for a negative offset and 0 past the end.
 */
#include "list/image_bytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morvantic::list {

DescriptorBytes::DescriptorBytes(int descriptor) : descriptor_(descriptor) {}

std::int64_t DescriptorBytes::size() const {
  // A negative size_ means not asked yet; a failed fstat is kept as 0 and not tried again.
  if (size_ < 0) {
    struct stat status = {};
    size_ = ::fstat(descriptor_, &status) == 0 ? status.st_size : 0;
  }
  return size_;
}

std::int64_t DescriptorBytes::readAt(std::int64_t offset, char* into, std::size_t length) {
  if (offset < 0) return -1;
  std::size_t filled = 0;
  // pread may give less than was asked, so it is repeated until the buffer is full or the file
  // ends: 512 asked with 100 left gives 100.
  while (filled < length) {
    const ssize_t n = ::pread(descriptor_, into + filled, length - filled,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(filled)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      return -1;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(filled);
}

std::string DescriptorBytes::errorText() const {
  return error_ != 0 ? std::strerror(error_) : ImageBytes::errorText();
}

std::int64_t MemoryBytes::readAt(std::int64_t offset, char* into, std::size_t length) {
  if (offset < 0) return -1;
  if (offset >= size()) return 0;
  const auto start = static_cast<std::size_t>(offset);
  const std::size_t n = std::min(length, bytes_.size() - start);
  std::memcpy(into, bytes_.data() + start, n);
  return static_cast<std::int64_t>(n);
}

}  // namespace morvantic::list
