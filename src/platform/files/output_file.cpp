/*
 * Collects written bytes in a 64 KiB buffer and sends them to the descriptor when the next piece
 * does not fit or the file closes. The base class's writeLine fills the same buffer directly, so
 * room_ alone tells how much is held. An fd_ of -1 means closed.
 */
#include "platform/files/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/failure.h"
#include "platform/core/interrupt.h"
#include "platform/core/write_all.h"
#include "platform/files/host_errors.h"

namespace morvantic {

OutputFile::OutputFile(int fd, BeforeWait beforeWait) : fd_(fd), buffer_(new char[kBufferSize]) {
  room_ = buffer_.get();
  roomEnd_ = buffer_.get() + kBufferSize;
  struct stat info = {};
  // A descriptor that fstat cannot describe is treated as one that may wait.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    mayWait_ = true;
    beforeWait_ = std::move(beforeWait);
  }
}

OutputFile::~OutputFile() {
  closeQuietly();
}

void OutputFile::write(std::string_view bytes) {
  // With 65,530 bytes held, 10 more would make 65,540, over 65,536, so the held bytes go out
  // first, which keeps the order.
  if (used() + bytes.size() > kBufferSize) {
    flush();
    if (bytes.size() >= kBufferSize) {
      writeAll(bytes.data(), bytes.size());
      return;
    }
  }
  append(bytes.data(), bytes.size());
}

void OutputFile::writeLineOutsideRoom(std::string_view text) {
  if (used() + text.size() + 2 > kBufferSize) {
    write(text);
    write("\r\n");
    return;
  }
  append(text.data(), text.size());
  append("\r\n", 2);
}

void OutputFile::flush() {
  if (used() == 0) return;
  // The buffer is emptied whatever the write's outcome, so that a failing write is not
  // retried at the close.
  struct EmptyOnExit {
    char*& room;
    char* start;
    ~EmptyOnExit() { room = start; }
  } emptyOnExit{room_, buffer_.get()};
  writeAll(buffer_.get(), used());
}

void OutputFile::writeAll(const char* bytes, std::size_t size) {
  const std::string_view all(bytes, size);
  const int error =
      mayWait_ ? morvantic::writeAll(fd_, all, beforeWait_) : morvantic::writeAll(fd_, all);
  if (error == EINTR) checkInterrupt();
  if (error != 0) fail(writeFailureCode(error));
}

void OutputFile::close() {
  if (fd_ < 0) return;
  try {
    flush();
  } catch (...) {
    // The failed flush has already emptied the buffer, so this only closes the descriptor.
    closeQuietly();
    throw;
  }
  const int fd = fd_;
  // Cleared before closing, so that a failure thrown below cannot make the destructor close the
  // same number again.
  fd_ = -1;
  // A file system that reports write-back errors at the close (NFS, a full quota) says so here.
  if (::close(fd) != 0 && errno != EINTR) fail(writeFailureCode(errno));
}

void OutputFile::closeQuietly() noexcept {
  if (fd_ < 0) return;
  try {
    flush();
  } catch (...) {
  }
  ::close(fd_);
  fd_ = -1;
  room_ = buffer_.get();
}

}  // namespace morvantic
