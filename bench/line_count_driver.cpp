// A floor for the scan: counts the carriage returns of a file with memchr over blocks of the
// size the listing reader uses, and does nothing else.
//
//   line_count_driver FILE

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/files/line_reader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const std::size_t size = morvantic::LineReader::kBlockSize;
  // Page-aligned, as the listing reader's block: the kernel copies into it much faster.
  const std::unique_ptr<char, decltype(&std::free)> block(
      static_cast<char*>(std::aligned_alloc(4096, size)), &std::free);
  long long lines = 0;
  for (;;) {
    const ssize_t got = ::read(fd, block.get(), size);
    if (got < 0) {
      std::perror(argv[1]);
      return 1;
    }
    if (got == 0) break;
    const char* p = block.get();
    const char* const end = p + got;
    while (
        (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
      ++lines;
      ++p;
    }
  }
  ::close(fd);
  std::printf("%lld\n", lines);
  return 0;
}
