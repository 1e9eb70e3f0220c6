#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace morvantic::list {

// The listing as it is written: text gathered in a buffer and written to the descriptor in
// large blocks. After a failed write nothing more is written; the first error is kept.
class ListingOutput {
 public:
  explicit ListingOutput(int descriptor);
  ListingOutput(const ListingOutput&) = delete;
  ListingOutput& operator=(const ListingOutput&) = delete;

  // The buffer to append to; it is written out once it holds a block.
  std::string& text() { return buffer_; }
  void write(std::string_view text) { buffer_ += text; }
  // Writes the buffer out when it holds a block or more.
  void flushWhenFull() {
    if (buffer_.size() >= kBlock) flush();
  }
  void flush();

  // Whether the file is the one the listing is written to: the descriptor's regular file, the
  // same device and inode. The listing leaves it out, as a user means it to.
  bool isOutputFile(const struct stat& status) const {
    return toRegularFile_ && status.st_dev == file_.st_dev && status.st_ino == file_.st_ino;
  }

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  static constexpr std::size_t kBlock = 1 << 16;

  int descriptor_;
  std::string buffer_;
  int error_ = 0;
  bool toRegularFile_ = false;
  struct stat file_ = {};
};

}  // namespace morvantic::list
