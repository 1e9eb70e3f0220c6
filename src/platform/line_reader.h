#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace morvantic {

// Reads a listing as carriage-return lines from a file descriptor, block by block.
// A line ends at CR (a LF right after it belongs to the line end); a lone LF stays in the
// line; NUL bytes are dropped from the line but count as data for atEnd; Ctrl-Z or the
// physical end ends the data; a last line without CR is a line.
//
// Lines are views into the block wherever they can be: a line is copied only when it holds
// a NUL or runs over the end of a block, so memory stays at one block plus the longest line.
class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  // Takes ownership of fd. The block size is a parameter so that tests can cut small blocks.
  explicit LineReader(int fd, std::size_t blockSize = kBlockSize);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its line end; the view lives until the next call of readLine or
  // atEnd. With no byte left it fails with code 62.
  std::string_view readLine() {
    if (!skipLineFeed_ && next_ != end_) {
      const void* found = std::memchr(next_, '\r', static_cast<std::size_t>(end_ - next_));
      const char* carriageReturn = static_cast<const char*>(found);
      if (found && carriageReturn < nextNul_) {
        // The common case: the whole line lies in the block and holds no NUL.
        const std::string_view line(next_, static_cast<std::size_t>(carriageReturn - next_));
        next_ = carriageReturn + 1;
        skipLineFeed_ = true;
        return line;
      }
    }
    return readLineSlowly();
  }
  // True when no byte is left or the next byte is Ctrl-Z; reads nothing away but the line
  // feed that still belonged to the last line end.
  bool atEnd() {
    if (skipLineFeed_ && next_ != end_) {
      skipLineFeed_ = false;
      if (*next_ == '\n') ++next_;
    }
    if (!skipLineFeed_ && next_ != end_) return false;
    return atEndOfBlock();
  }
  void close() noexcept;

 private:
  bool fill();
  bool atEndOfBlock();
  std::string_view readLineSlowly();
  std::string_view readLineAcrossBlocks(const char* carriageReturn);
  void findNextNul();

  int fd_;
  std::size_t blockSize_;
  struct FreeAligned {
    void operator()(char* block) const noexcept;
  };
  std::unique_ptr<char, FreeAligned> block_;
  const char* next_ = nullptr;     // the first byte not yet read
  const char* end_ = nullptr;      // the end of the data in the block (a Ctrl-Z cuts it short)
  const char* nextNul_ = nullptr;  // the first NUL at or after next_, or end_
  bool dataEnded_ = false;         // the physical end or a Ctrl-Z has been met
  bool skipLineFeed_ = false;      // the last line ended at CR; a LF right after it is its own
  std::string line_;               // the lines that cannot be views into the block
};

}  // namespace morvantic
