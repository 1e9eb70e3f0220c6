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
  // A line that fits the buffer with its line end is appended in one step; otherwise the
  // two writes, each of which may pass the buffer on and fail.
  void writeLine(std::string_view text) override;
  void close() override;
  void closeQuietly() noexcept override;

  static constexpr std::size_t kBufferSize = 1 << 16;

 private:
  void flush();
  void writeAll(const char* bytes, std::size_t size);

  void append(const char* bytes, std::size_t size) {
    std::memcpy(buffer_.get() + used_, bytes, size);
    used_ += size;
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  BeforeWait beforeWait_;  // empty for a regular file, whose writes do not wait
};

}  // namespace morvantic
