#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "list/archive_source.h"

namespace morvantic::list {

// An archive on disk, read seekably from its descriptor (which stays the caller's) through one
// block of 64 KiB: reads of a slice within the block cost no system call, and seeking or
// skipping only moves the position.
class DiskSource : public ArchiveSource {
 public:
  explicit DiskSource(int descriptor);

  std::int64_t read(const void** block, std::size_t most) override;
  bool seekable() const override { return true; }
  std::int64_t skip(std::int64_t request) override;
  std::int64_t seek(std::int64_t offset, int whence) override;
  bool rewind() override;
  bool failed() const override { return readError_ != 0; }
  std::string errorText() const override;

  // The file's length when it was opened.
  std::int64_t fileSize() const { return fileSize_; }

  // Through a block of their own, so that looking at members' first bytes beside a reader
  // costs no system call for each member.
  std::string_view bytesAt(std::int64_t offset, std::size_t length) override;

 private:
  int descriptor_;
  std::vector<char> block_;
  // The block: its offset in the file and how much it holds.
  std::int64_t blockOffset_ = 0;
  std::size_t blockFilled_ = 0;
  std::int64_t position_ = 0;  // where the next read starts
  std::int64_t fileSize_ = 0;
  int readError_ = 0;
  std::vector<char> lookBlock_;  // made on the first bytesAt
  std::int64_t lookOffset_ = 0;
  std::size_t lookFilled_ = 0;
};

}  // namespace morvantic::list
