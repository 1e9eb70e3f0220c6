#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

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
  explicit LineReader(int fd, std::size_t blockSize = kBlockSize);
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

 private:
  bool fill();
  bool atEndOfBlock();
  std::string_view readLineSlowly();
  std::string_view readLineAcrossBlocks();
  void findNextNul();

  // The common case: the line at next_ (which is before end_) ends in the block and holds no
  // NUL. It becomes a view into the block.
  bool takeLineInBlock(std::string_view& line) {
    const char* const carriageReturn = nextCarriageReturn();
    if (carriageReturn >= end_ || carriageReturn >= nextNul_) return false;
    line = std::string_view(next_, static_cast<std::size_t>(carriageReturn - next_));
    next_ = carriageReturn + 1;
    skipLineFeed_ = true;
    return true;
  }

  // The first CR at or after next_ (which is before end_) in the block, or end_ (or a point past
  // it) when there is none before end_. The bits of the chunk searched last are kept, so that the
  // next line of the same chunk costs one bit scan.
  const char* nextCarriageReturn() {
    std::uintptr_t offset =
        reinterpret_cast<std::uintptr_t>(next_) - reinterpret_cast<std::uintptr_t>(chunk_);
    if (offset >= kByteBitsChunk) {
      offset = reinterpret_cast<std::uintptr_t>(next_) % kByteBitsChunk;
      chunk_ = next_ - offset;
      chunkBits_ = byteBits(chunk_, '\r');
    }
    std::uint64_t bits = chunkBits_ & (~std::uint64_t{0} << offset);
    while (bits == 0) {
      // The block is allocated in whole pages, so a chunk that begins before end_ is
      // readable to its last byte.
      if (chunk_ + kByteBitsChunk >= end_) return end_;
      chunk_ += kByteBitsChunk;
      bits = byteBits(chunk_, '\r');
    }
    chunkBits_ = bits;
    return chunk_ + __builtin_ctzll(bits);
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
  // The 64-byte chunk of the block that chunkBits_ describes (its CRs, as bits); null after a
  // fill, when the block holds new bytes.
  const char* chunk_ = nullptr;
  std::uint64_t chunkBits_ = 0;
  std::string line_;  // the lines that cannot be views into the block
};

}  // namespace morvantic
