#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvantic {

// A buffered byte sink over a host file descriptor. A failing write or close surfaces as
// its failure code at the point where the bytes could not be passed on.
class OutputFile {
 public:
  explicit OutputFile(int fd);  // takes ownership of fd
  virtual ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  void flush();
  // Writes out what is buffered and closes; fails with the write's or the close's code.
  virtual void close();
  // Closes without ever failing (used once the error trap has run).
  virtual void closeQuietly() noexcept;

 protected:
  int fd_;

 private:
  void writeAll(const char* bytes, std::size_t size);

  std::string buffer_;
  static constexpr std::size_t kBufferSize = 1 << 16;
};

}  // namespace morvantic
