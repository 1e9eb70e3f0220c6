#include "platform/output_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/failure.h"
#include "platform/host_errors.h"
#include "platform/interrupt.h"

namespace morvantic {

OutputFile::OutputFile(int fd) : fd_(fd) {
  buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() {
  closeQuietly();
}

void OutputFile::write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBufferSize) {
    flush();
    if (bytes.size() >= kBufferSize) {
      writeAll(bytes.data(), bytes.size());
      return;
    }
  }
  buffer_.append(bytes);
}

void OutputFile::flush() {
  if (buffer_.empty()) return;
  // The buffer is emptied whatever the write's outcome, so that a failing write is not
  // retried at the close.
  struct EmptyOnExit {
    std::string& buffer;
    ~EmptyOnExit() { buffer.clear(); }
  } emptyOnExit{buffer_};
  writeAll(buffer_.data(), buffer_.size());
}

void OutputFile::writeAll(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd_, bytes, size);
    if (wrote >= 0) {
      bytes += wrote;
      size -= static_cast<std::size_t>(wrote);
      continue;
    }
    if (errno == EINTR) {
      checkInterrupt();
      continue;
    }
    fail(writeFailureCode(errno));
  }
}

void OutputFile::close() {
  if (fd_ < 0) return;
  try {
    flush();
  } catch (...) {
    closeQuietly();
    throw;
  }
  const int fd = fd_;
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
  buffer_.clear();
}

}  // namespace morvantic
