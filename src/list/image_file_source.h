#pragma once

#include <tsk/libtsk.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "list/archive_source.h"

namespace morvantic::list {

// A file of a disk image, read seekably through The Sleuth Kit's library (which stays open, as
// the file does, while it is read), so that an archive found on a disk image is read as the
// same file on disk is: at any size, and without being held in memory.
class ImageFileSource : public ArchiveSource {
 public:
  explicit ImageFileSource(TSK_FS_FILE* file);

  std::int64_t size() const { return size_; }

  std::int64_t read(const void** block, std::size_t most) override;
  bool seekable() const override { return true; }
  std::int64_t skip(std::int64_t request) override;
  std::int64_t seek(std::int64_t offset, int whence) override;
  bool rewind() override;
  std::string_view bytesAt(std::int64_t offset, std::size_t length) override;
  bool failed() const override { return !error_.empty(); }
  std::string errorText() const override { return error_; }

 private:
  // Reads up to `length` bytes at the offset into `into`: their count, fewer at the end, -1
  // where the library cannot read them (its error then says why).
  std::int64_t readAt(std::int64_t offset, char* into, std::size_t length);

  TSK_FS_FILE* file_;
  std::int64_t size_;
  std::int64_t position_ = 0;
  std::vector<char> block_;
  std::string looked_;  // what bytesAt gave last
  std::string error_;
};

}  // namespace morvantic::list
