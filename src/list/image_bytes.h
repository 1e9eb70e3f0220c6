#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace morvantic::list {

// The bytes of a disk image, read at any offset: the image cannot be read as a stream, since
// its file system's tables point back and forth. An image is either a file on disk, read from
// the lister's own descriptor, or a file found inside an archive or another image, held in
// memory.
class ImageBytes {
 public:
  virtual ~ImageBytes() = default;

  virtual std::int64_t size() const = 0;
  // Copies up to `length` bytes from the offset and gives their count: fewer at the end, 0 past
  // it, -1 when they cannot be read (errorText() then says why).
  virtual std::int64_t readAt(std::int64_t offset, char* into, std::size_t length) = 0;
  virtual std::string errorText() const { return "it cannot be read"; }
};

// A file on disk, read with pread from its descriptor, which stays the caller's.
class DescriptorBytes : public ImageBytes {
 public:
  explicit DescriptorBytes(int descriptor);

  // The file's length, asked of the host once, when first needed: a file that is no image is
  // only sniffed.
  std::int64_t size() const override;
  std::int64_t readAt(std::int64_t offset, char* into, std::size_t length) override;
  std::string errorText() const override;

 private:
  int descriptor_;
  mutable std::int64_t size_ = -1;
  int error_ = 0;
};

// Bytes held in memory.
class MemoryBytes : public ImageBytes {
 public:
  explicit MemoryBytes(std::string bytes) : bytes_(std::move(bytes)) {}

  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t readAt(std::int64_t offset, char* into, std::size_t length) override;

 private:
  std::string bytes_;
};

}  // namespace morvantic::list
