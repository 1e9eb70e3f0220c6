#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/before_wait.h"
#include "platform/core/byte_bits.h"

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
  static constexpr std::size_t kBlockSize = std::size_t{256} * 1024;

  // Takes ownership of fd. The block size is a parameter so that tests can cut small blocks.
  // When fd is not a regular file (a fifo, a device), beforeWait runs before every read.
  explicit LineReader(int fd, std::size_t blockSize = kBlockSize, BeforeWait beforeWait = {});
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its line end; the view lives until the next call of readLine or
  // atEnd. With no byte left it fails with code 62.
  std::string_view readLine() {
    std::string_view line;
    if (!skipLineFeed_ && next_ != end_ && takeLineInBlock(line)) return line;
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

  // How many times the block has been read from the host. A caller that must notice time
  // passing (a listing that arrives slowly) compares it between lines: a line that needed no
  // read came from memory, at once.
  std::uint64_t blockReads() const { return blockReads_; }
  // Watches for a byte from the next line on. The byte is found with the carriage returns, so
  // a caller looking for a text that holds it can pass over most lines without a look.
  void watchFor(char byte) { watched_ = byte; }
  // False when the line last read holds no watched byte for certain. A new reader watches the
  // carriage return, which ends every line and so counts as in it: every line may hold it.
  bool lineMayHoldWatchedByte() const { return lineMayHoldWatched_; }

 private:
  bool fill();
  bool atEndOfBlock();
  std::string_view readLineSlowly();
  std::string_view readLineAcrossBlocks();
  void findNextNul();

  // The common case: the line at next_ (which is before end_) ends in the block and holds no
  // NUL. It becomes a view into the block, and its line end is passed over.
  bool takeLineInBlock(std::string_view& line) {
    const char* const carriageReturn = nextCarriageReturn();
    if (carriageReturn >= end_ || carriageReturn >= nextNul_) {
      lineMayHoldWatched_ = true;  // the line is gathered elsewhere; its bytes are not known
      return false;
    }
    line = std::string_view(next_, static_cast<std::size_t>(carriageReturn - next_));
    next_ = carriageReturn + 1;
    // A LF right after the CR belongs to the line end. At the end of the block it can only be
    // looked for once the next block has come.
    if (next_ != end_) [[likely]]
      next_ += *next_ == '\n' ? 1 : 0;
    else
      skipLineFeed_ = true;
    return true;
  }

  // The first CR at or after next_ (which is before end_), or a point at or past end_ when there
  // is none before end_. The 64 bytes from next_ are looked at in one step, which holds the whole
  // of nearly every listing line. Whether the watched byte lies between next_ and that CR, the
  // CR included, goes to lineMayHoldWatched_ (for a longer line it is left true).
  const char* nextCarriageReturn() {
    const ByteBitsPair found = byteBitsPair(next_, '\r', watched_);
    if (found.first != 0) [[likely]] {
      lineMayHoldWatched_ = (found.second & (found.first ^ (found.first - 1))) != 0;
      return next_ + __builtin_ctzll(found.first);
    }
    lineMayHoldWatched_ = true;
    return nextCarriageReturnAfter(next_ + kByteBitsChunk);
  }
  // The same search on from a point, for a line longer than one window.
  const char* nextCarriageReturnAfter(const char* from) const {
    for (; from < end_; from += kByteBitsChunk)
      if (const std::uint64_t bits = byteBits(from, '\r'); bits != 0)
        return from + __builtin_ctzll(bits);
    return end_;
  }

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
  char watched_ = '\r';
  bool lineMayHoldWatched_ = true;
  std::uint64_t blockReads_ = 0;
  std::string line_;       // the lines that cannot be views into the block
  bool mayWait_ = false;   // not a regular file: a read may wait on its other end
  BeforeWait beforeWait_;  // empty for a regular file, whose reads do not wait
};

}  // namespace morvantic
