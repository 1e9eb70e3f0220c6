/*
 * Splits a descriptor's bytes into lines, one block at a time. The unread bytes lie between
 * position_ and end_; when the two meet, fill() overwrites the block. Both atEnd and readLine can
 * trigger that, so a view into the block must not be kept across either.
 */
#include "platform/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/failure.h"
#include "platform/host_errors.h"
#include "platform/interrupt.h"

namespace morvantic {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kNul = '\0';
constexpr char kCtrlZ = '\x1a';

// The first byte in [from, to) that is CR, NUL or Ctrl-Z, or `to`.
const char* findSpecial(const char* from, const char* to) {
  for (const char* p = from; p < to; ++p)
    if (*p == kCarriageReturn || *p == kNul || *p == kCtrlZ) return p;
  return to;
}
}  // namespace

// Memory from aligned_alloc goes back through free, not delete.
void LineReader::FreeAligned::operator()(char* block) const noexcept { std::free(block); }

LineReader::LineReader(int fd)
    : fd_(fd), block_(static_cast<char*>(std::aligned_alloc(4096, kBlockSize))) {
  if (!block_) fail(FailureCode::DeviceIoError);
}

LineReader::~LineReader() { close(); }

void LineReader::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Call only once position_ has reached end_, or unread bytes are lost. The physical end is
// remembered, so the descriptor is not read again after it.
bool LineReader::fill() {
  if (physicalEnd_) return false;
  position_ = end_ = 0;
  for (;;) {
    const ssize_t got = ::read(fd_, block_.get(), kBlockSize);
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      physicalEnd_ = true;
      return false;
    }
    if (errno == EINTR) {
      // If checkInterrupt returns, the read is simply tried again.
      checkInterrupt();
      continue;
    }
    fail(readFailureCode(errno));
  }
}

bool LineReader::atEnd() {
  if (ctrlZ_) return true;
  if (position_ == end_ && !fill()) return true;
  // Ctrl-Z is left unread, and the flag keeps the end in force.
  if (block_.get()[position_] == kCtrlZ) ctrlZ_ = true;
  return ctrlZ_;
}

std::string_view LineReader::readLine() {
  if (atEnd()) fail(FailureCode::InputPastEnd);
  line_.clear();
  bool copied = false;
  for (;;) {
    if (position_ == end_ && !fill()) break;
    const char* base = block_.get();
    const char* from = base + position_;
    const char* to = base + end_;
    const char* special = findSpecial(from, to);
    if (special == to) {
      line_.append(from, to);
      copied = true;
      position_ = end_;
      continue;
    }
    const char mark = *special;
    if (mark == kCarriageReturn && !copied) {
      // The common case: the whole line lies in the block.
      std::string_view line(from, static_cast<std::size_t>(special - from));
      // With "AB\r\nC" at offset 0, position_ becomes 3, then 4 past the LF.
      position_ = static_cast<std::size_t>(special - base) + 1;
      if (position_ < end_ && base[position_] == kLineFeed) {
        ++position_;
        return line;
      }
      if (position_ < end_) return line;
      line_.assign(line);  // the block is about to be refilled
      if (fill() && block_.get()[position_] == kLineFeed) ++position_;
      return line_;
    }
    line_.append(from, special);
    // Later pieces must now join line_: for "A", NUL, "B", CR a view would hold only "B".
    copied = true;
    position_ = static_cast<std::size_t>(special - base) + 1;
    if (mark == kNul) continue;
    if (mark == kCtrlZ) {
      --position_;
      ctrlZ_ = true;
      break;
    }
    // A CR that ends the block may have its LF at the start of the next one.
    if (position_ == end_) fill();
    if (position_ < end_ && block_.get()[position_] == kLineFeed) ++position_;
    break;
  }
  return line_;
}

}  // namespace morvantic
