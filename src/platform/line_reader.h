#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace morvantic {

// Reads a listing as carriage-return lines from a file descriptor, block by block.
// A line ends at CR (a LF right after it belongs to the line end); a lone LF stays in the
// line; NUL bytes are dropped from the line but count as data for atEnd; Ctrl-Z or the
// physical end ends the data; a last line without CR is a line.
class LineReader {
 public:
  explicit LineReader(int fd);  // takes ownership of fd
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its line end; the view lives until the next call.
  // With no byte left it fails with code 62.
  std::string_view readLine();
  // True when no byte is left or the next byte is Ctrl-Z; reads nothing away.
  bool atEnd();
  void close() noexcept;

  static constexpr std::size_t kBlockSize = 1 << 20;

 private:
  bool fill();

  int fd_;
  struct FreeAligned {
    void operator()(char* block) const noexcept;
  };
  std::unique_ptr<char, FreeAligned> block_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool physicalEnd_ = false;
  bool ctrlZ_ = false;
  std::string line_;
};

}  // namespace morvantic
