#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/core/before_wait.h"
#include "platform/files/output_sink.h"

namespace morvantic {

// A buffered byte sink over a host file descriptor. A failing write or close surfaces as
// its failure code at the point where the bytes could not be passed on.
class OutputFile final : public OutputSink {
 public:
  // Takes ownership of fd. When fd is not a regular file (a fifo, a device), beforeWait runs
  // before every write.
  explicit OutputFile(int fd, BeforeWait beforeWait = {});
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes) override;
  void close() override;
  void closeQuietly() noexcept override;

  static constexpr std::size_t kBufferSize = 1 << 16;

 private:
  // A line that fits the buffer with its line end is appended in one step (writeLine does
  // that in place while it fits the free part); otherwise the two writes, each of which may
  // pass the buffer on and fail.
  void writeLineOutsideRoom(std::string_view text) override;
  void flush();
  void writeAll(const char* bytes, std::size_t size);

  std::size_t used() const { return static_cast<std::size_t>(room_ - buffer_.get()); }
  void append(const char* bytes, std::size_t size) {
    std::memcpy(room_, bytes, size);
    room_ += size;
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  bool mayWait_ = false;   // not a regular file: a write may wait on its other end
  BeforeWait beforeWait_;  // empty for a regular file, whose writes do not wait
};

}  // namespace morvantic
