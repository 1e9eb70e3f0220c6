// Feeds arbitrary listing bytes to the line reader and compares every line, every end test and
// the failure past the end with a second reading done here one byte at a time; a line that
// holds the watched byte (the listing's middle byte) must never be said to hold none.
//
// Input: one byte that picks the block size (small ones cut lines, CR LF pairs and NUL runs
// across blocks), one byte whose bits say where extra end tests are made, then the listing.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/line_reader.h"
#include "support/failure_code.h"

namespace {

constexpr std::size_t kBlockSizes[] = {1, 2, 3, 4, 5, 7, 8, 13, 16, 31, 64, 4096, 1 << 16};

// The listing read byte by byte: the data ends at the first Ctrl-Z.
class ByteReading {
 public:
  explicit ByteReading(std::string_view bytes) : data_(bytes.substr(0, bytes.find('\x1a'))) {}

  bool atEnd() const { return next_ >= data_.size(); }

  // False past the end, where the real reading fails with 62.
  bool readLine(std::string& line) {
    line.clear();
    if (atEnd()) return false;
    while (next_ < data_.size()) {
      const char c = data_[next_++];
      if (c == '\r') {
        if (next_ < data_.size() && data_[next_] == '\n') ++next_;
        return true;
      }
      if (c != '\0') line += c;
    }
    return true;
  }

 private:
  std::string_view data_;
  std::size_t next_ = 0;
};

[[noreturn]] void mismatch(const char* what, std::size_t lineNumber) {
  std::fprintf(stderr, "line reader: %s at line %zu\n", what, lineNumber);
  std::abort();
}

int descriptorHolding(std::string_view bytes) {
  const int fd = ::memfd_create("listing", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t blockSize = kBlockSizes[data[0] % std::size(kBlockSizes)];
  const unsigned endTests = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  morvantic::LineReader reader(descriptorHolding(bytes), blockSize);
  // A byte of the input is watched: a line that holds it must never be said to hold none.
  const char watched = bytes.empty() ? '.' : bytes[bytes.size() / 2];
  reader.watchFor(watched);
  ByteReading model(bytes);
  std::string expected;
  for (std::size_t lineNumber = 0;; ++lineNumber) {
    // Some lines are read with no end test before them (as the first one always is), some
    // after one or two: the end test reads nothing away.
    for (unsigned t = (endTests >> (lineNumber % 7)) & 3; t > 0; --t)
      if (reader.atEnd() != model.atEnd()) mismatch("end test", lineNumber);
    const bool more = model.readLine(expected);
    std::string_view line;
    if (const int code = morvantic::failureCodeOf([&] { line = reader.readLine(); }); code != 0) {
      if (more || code != morvantic::FailureCode::InputPastEnd) mismatch("failure", lineNumber);
      break;
    }
    if (!more) mismatch("a line past the end", lineNumber);
    if (line != expected) mismatch("line", lineNumber);
    if (line.find(watched) != std::string_view::npos && !reader.lineMayHoldWatchedByte())
      mismatch("watched byte", lineNumber);
  }
  return 0;
}
