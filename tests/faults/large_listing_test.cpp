#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "faults/fault_support.h"
#include "support/child_process.h"

namespace morvantic {
namespace {

// What the run leaves: the report, then, after a separator, how much memory the run took on
// top of what the process held before it, in kilobytes.
std::string reportAndGrowth(WorkingFolder& folder) {
  const long before = peakResidentKilobytes();
  // The run ends, and gives back what it took, within this statement.
  ProgramRun(formKeys("LIST.LST", "REPORT.TXT"));
  // Measured before the report is read into memory here.
  const long growth = peakResidentKilobytes() - before;
  return folder.read("REPORT.TXT") + '\x01' + std::to_string(growth);
}

struct Outcome {
  std::string report;
  long growthKilobytes = 0;
};

// The run in a child of its own, so that its peak memory is its own.
Outcome runMeasured(WorkingFolder& folder) {
  const auto result = resultInChild([] { return true; }, [&] { return reportAndGrowth(folder); });
  const std::size_t separator = result->rfind('\x01');
  if (separator == std::string::npos) return {*result, -1};
  return {result->substr(0, separator), std::atol(result->c_str() + separator + 1)};
}

TEST(LargeListing, VeryLongLinesAreCopiedWholeWithMemoryBoundedByTheLongest) {
  // 40 lines of 1 MiB each, of another year, and short ones between them: the whole listing
  // is 40 times the longest line.
  std::string longLine = listingLine("LONG    TXT", 1234, 5, 85);
  longLine.resize(1 << 20, 'x');
  std::string listing;
  for (int i = 0; i < 40; ++i) {
    longLine[40] = static_cast<char>('A' + i % 26);
    listing += longLine + "\r\n" + listingLine("SHORT   TXT", 512, 1, 91) + "\r\n";
  }
  WorkingFolder folder;
  folder.write("LIST.LST", listing);
  const Outcome outcome = runMeasured(folder);
  ASSERT_GE(outcome.growthKilobytes, 0) << outcome.report.substr(0, 200);
  for (int i = 0; i < 40; ++i) {
    longLine[40] = static_cast<char>('A' + i % 26);
    EXPECT_NE(outcome.report.find(longLine + "\r\n"), std::string::npos) << "line " << i;
  }
  EXPECT_LT(outcome.growthKilobytes, 16 * 1024)
      << "kilobytes for a listing of 40 MiB whose longest line is 1 MiB";
}

// A listing with a hole of NULs between two lines, sparse, so that it takes no disk. The NUL
// run is one empty line and never grows the line. 64 MiB by default; with
// MORVANTIC_LARGE_LISTING=1 the hole is 4 GiB, past every 32-bit size and offset.
TEST(LargeListing, AHugeRunOfNulsIsOneEmptyLineAndTakesNoMemory) {
  const char* large = std::getenv("MORVANTIC_LARGE_LISTING");
  const off_t hole = large && std::string(large) == "1" ? (off_t{4} << 30) : (off_t{64} << 20);
  const std::string first = listingLine("FIRST   TXT", 4804, 9, 93) + "\r\n";
  const std::string last = "\r\n" + listingLine("LAST    COM", 9326, 4, 88) + "\r\n";
  WorkingFolder folder;
  folder.write("LIST.LST", first);
  {
    const int fd = ::open("LIST.LST", O_WRONLY);
    ASSERT_GE(fd, 0);
    const off_t end = static_cast<off_t>(first.size()) + hole;
    ASSERT_EQ(::pwrite(fd, last.data(), last.size(), end), static_cast<ssize_t>(last.size()));
    ::close(fd);
  }
  const Outcome outcome = runMeasured(folder);
  WorkingFolder reference;
  reference.write("LIST.LST", first + last);
  ProgramRun(formKeys("LIST.LST", "REPORT.TXT"));
  EXPECT_EQ(outcome.report, reference.read("REPORT.TXT"));
  EXPECT_GE(outcome.growthKilobytes, 0);
  EXPECT_LT(outcome.growthKilobytes, 16 * 1024) << "kilobytes for a hole of " << hole << " bytes";
}

}  // namespace
}  // namespace morvantic
