#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/output_sink.h"

namespace morvantic {

// A buffered byte sink over a host file descriptor. A failing write or close surfaces as
// its failure code at the point where the bytes could not be passed on.
class OutputFile final : public OutputSink {
 public:
  explicit OutputFile(int fd);  // takes ownership of fd
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes) override;
  void flush();
  void close() override;
  void closeQuietly() noexcept override;

  static constexpr std::size_t kBufferSize = 1 << 16;

 private:
  void writeAll(const char* bytes, std::size_t size);

  int fd_;
  std::string buffer_;
};

}  // namespace morvantic
