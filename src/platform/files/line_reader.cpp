#include "platform/files/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/failure.h"
#include "platform/core/interrupt.h"
#include "platform/core/waits.h"
#include "platform/files/host_errors.h"

namespace morvantic {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kNul = '\0';
constexpr char kCtrlZ = '\x1a';
constexpr std::size_t kAlignment = 4096;

// The first byte at or after `from` that is not a NUL, or `to`. Runs of NULs (a sparse hole
// in a listing can hold gigabytes of them) are passed over a word at a time.
const char* skipNuls(const char* from, const char* to) {
  while (from + sizeof(std::uint64_t) <= to) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    if (word != 0) break;
    from += sizeof word;
  }
  while (from != to && *from == kNul) ++from;
  return from;
}

const char* find(const char* from, const char* to, char byte) {
  const void* found = std::memchr(from, byte, static_cast<std::size_t>(to - from));
  return found ? static_cast<const char*>(found) : to;
}

// The block's allocation: whole pages, with room after the data for the last line's search
// window.
std::size_t allocationSize(std::size_t size) {
  if (size == 0) size = 1;
  size += kByteBitsChunk;
  return (size + kAlignment - 1) / kAlignment * kAlignment;
}
}  // namespace

void LineReader::FreeAligned::operator()(char* block) const noexcept {
  std::free(block);
}

LineReader::LineReader(int fd, std::size_t blockSize, BeforeWait beforeWait)
    : fd_(fd),
      blockSize_(blockSize == 0 ? 1 : blockSize),
      block_(static_cast<char*>(std::aligned_alloc(kAlignment, allocationSize(blockSize)))) {
  if (!block_) fail(FailureCode::OutOfMemory);
  // The CR search reads whole windows, past the end of the data: they hold zeros or older
  // data, never indeterminate bytes.
  std::memset(block_.get(), 0, allocationSize(blockSize));
  next_ = end_ = nextNul_ = block_.get();
  struct stat info = {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    mayWait_ = true;
    beforeWait_ = std::move(beforeWait);
  }
  // The listing is read once from front to back; let the kernel read ahead generously.
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

LineReader::~LineReader() {
  close();
}

void LineReader::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Reads the next block. The block is searched for NUL and Ctrl-Z here, once, so that the
// lines between them are cut by looking for CR alone.
bool LineReader::fill() {
  char* const block = block_.get();
  next_ = end_ = nextNul_ = block;
  if (dataEnded_) return false;
  ++blockReads_;
  for (;;) {
    // A pipe, a fifo or a terminal is waited for in poll(), which a signal at any moment ends.
    if (mayWait_ && !awaitDescriptor(fd_, POLLIN, beforeWait_)) checkInterrupt();
    const ssize_t got = ::read(fd_, block, blockSize_);
    if (got > 0) {
      end_ = block + got;
      // A line can run over many blocks (a giant line, a hole of NULs): a pending signal
      // must not wait for its end.
      checkInterrupt();
      break;
    }
    if (got == 0) {
      dataEnded_ = true;
      return false;
    }
    if (errno == EINTR) {
      checkInterrupt();
      continue;
    }
    fail(readFailureCode(errno));
  }
  const char* ctrlZ = find(block, end_, kCtrlZ);
  if (ctrlZ != end_) {
    // A Ctrl-Z ends the data for good: nothing after it is ever read.
    end_ = ctrlZ;
    dataEnded_ = true;
  }
  nextNul_ = find(block, end_, kNul);
  return next_ != end_;
}

void LineReader::findNextNul() {
  nextNul_ = find(next_, end_, kNul);
}

bool LineReader::atEndOfBlock() {
  for (;;) {
    if (next_ == end_ && !fill()) return true;
    if (!skipLineFeed_) return false;
    skipLineFeed_ = false;
    if (*next_ == kLineFeed) ++next_;
  }
}

std::string_view LineReader::readLineSlowly() {
  if (atEnd()) fail(FailureCode::InputPastEnd);
  std::string_view line;
  if (takeLineInBlock(line)) return line;
  return readLineAcrossBlocks();
}

// A line that holds a NUL or reaches the end of the block is gathered in line_.
std::string_view LineReader::readLineAcrossBlocks() {
  line_.clear();
  const char* carriageReturn = find(next_, end_, kCarriageReturn);
  for (;;) {
    const char* stop = carriageReturn < nextNul_ ? carriageReturn : nextNul_;
    line_.append(next_, stop);
    next_ = stop;
    if (stop == end_) {
      if (!fill()) break;
      carriageReturn = find(next_, end_, kCarriageReturn);
      continue;
    }
    ++next_;
    if (*stop == kNul) {
      next_ = skipNuls(next_, end_);
      findNextNul();
      continue;
    }
    skipLineFeed_ = true;
    break;
  }
  return line_;
}

}  // namespace morvantic
