#include "platform/files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "support/temp_folder.h"

namespace morvantic {
namespace {

constexpr std::size_t kBuffer = OutputFile::kBufferSize;

// Where the bytes of a line pass on to the host: a line that fits the buffer with its line end
// is added to it; otherwise the text and the line end are two writes, and a write that does not
// fit first passes the buffer on, or goes on whole when it is the buffer's size or more. A full
// disk is noticed exactly there, so these points must not move.
struct PassedOn {
  std::size_t held = 0;
  std::size_t passed = 0;

  void write(std::size_t size) {
    if (held + size > kBuffer) {
      passed += held;
      held = 0;
      if (size >= kBuffer) {
        passed += size;
        return;
      }
    }
    held += size;
  }
  void writeLine(std::size_t size) {
    if (held + size + 2 > kBuffer) {
      write(size);
      write(2);
      return;
    }
    held += size + 2;
  }
};

std::size_t sizeOnDisk(const std::string& path) {
  struct stat status = {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return static_cast<std::size_t>(status.st_size);
}

TEST(OutputFile, LinesOfAnyLengthGoOutWholeAndInOrderAtTheSamePoints) {
  const std::size_t lengths[] = {
      40,          kBuffer - 45, 0,           1, kBuffer - 2, 40, kBuffer - 1, kBuffer,
      kBuffer + 1, 40,           3 * kBuffer, 7, kBuffer - 3, 2,  kBuffer - 2, 61};
  TempFolder folder;
  const std::string path = folder.at("REPORT.TXT");
  OutputFile report(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  PassedOn expected;
  std::string written;
  char fill = 'a';
  for (std::size_t length : lengths) {
    const std::string line(length, fill++);
    report.writeLine(line);
    expected.writeLine(length);
    written += line + "\r\n";
    EXPECT_EQ(sizeOnDisk(path), expected.passed) << "after a line of " << length;
  }
  report.close();
  EXPECT_EQ(folder.read("REPORT.TXT"), written);
}

}  // namespace
}  // namespace morvantic
