#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "faults/fault_support.h"
#include "support/child_process.h"
#include "support/open_channels.h"

namespace morvantic {
namespace {

constexpr char kSeparator = '\x01';

std::string otherYearListing(int lines) {
  std::string listing = listingLine("TODAY   TXT", 4804, 9, 93) + "\r\n";
  for (int i = 0; i < lines; ++i) listing += listingLine("OLDTOOL COM", 9326 + i, 4, 88) + "\r\n";
  return listing;
}

TEST(FullDisk, TheReportOnAFullDeviceFailsWith61AtTheCloseAndTheRunStillEnds) {
  WorkingFolder folder;
  const std::string listing = otherYearListing(3);
  folder.write("LIST.LST", listing);
  const int descriptors = openDescriptors();
  ProgramRun run(formKeys("LIST.LST", "C:\\DEV\\FULL"));
  EXPECT_EQ(run.status, 0);
  // The report is held in its buffer until the close after "Printing Report.....".
  EXPECT_EQ(rowsAt(run.t.screen(), 9, 1, generalMessage(61)), generalMessage(61));
  EXPECT_FALSE(isOpen(run.files, 1) || isOpen(run.files, 3));
  EXPECT_EQ(openDescriptors(), descriptors) << "the listing and the report are closed";
  EXPECT_EQ(folder.read("LIST.LST"), listing);
}

TEST(FullDisk, AFailureInTheScanIsReportedOnceThoughTheLastWriteOutFailsToo) {
  // The size on the second line does not fit (6); the report's buffer, written out by the
  // end step onto the full device, fails as well, and that failure is ignored.
  WorkingFolder folder;
  folder.write("LIST.LST", otherYearListing(1) + listingLine("HUGE    DAT", 33553920, 1, 85) +
                               "\r\n" + otherYearListing(1));
  ProgramRun run(formKeys("LIST.LST", "C:\\DEV\\FULL"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(rowsAt(run.t.screen(), 8, 16, generalMessage(6)), generalMessage(6));
  EXPECT_EQ(run.row(12), "") << "no second message";
}

TEST(FullDisk, ASmallDiskKeepsWhatFittedOfTheReport) {
  WorkingFolder folder;
  const std::string listing = otherYearListing(2000);  // some 80 KB of copied lines
  folder.write("LIST.LST", listing);
  std::filesystem::create_directory("DISK");
  std::string whole;
  {
    ProgramRun reference(formKeys("LIST.LST", "DISK\\REPORT.TXT"));
    whole = folder.read("DISK/REPORT.TXT");
    std::filesystem::remove("DISK/REPORT.TXT");
  }
  ASSERT_GT(whole.size(), 64u * 1024);

  const auto result =
      resultInChild([] { return mountOwnTmpfs("DISK", 0, "size=16k"); },
                    [&] {
                      ProgramRun run(formKeys("LIST.LST", "DISK\\REPORT.TXT"));
                      std::string rows;
                      for (const auto& row : rowsAt(run.t.screen(), 8, 16, generalMessage(61)))
                        rows += row + "|";
                      return rows + kSeparator + folder.read("DISK/REPORT.TXT");
                    });
  if (!result) GTEST_SKIP() << "no mount namespace here to mount a small file system";
  const std::size_t separator = result->find(kSeparator);
  ASSERT_NE(separator, std::string::npos) << *result;
  // The buffer is written out while the lines of other years are copied: the failure lands
  // after the progress indicator.
  std::string expectedRows;
  for (const auto& row : generalMessage(61)) expectedRows += row + "|";
  EXPECT_EQ(result->substr(0, separator), expectedRows);
  const std::string kept = result->substr(separator + 1);
  EXPECT_GE(kept.size(), 8u * 1024);
  EXPECT_LT(kept.size(), whole.size());
  EXPECT_EQ(kept, whole.substr(0, kept.size())) << "what fitted is the report's beginning";
  EXPECT_EQ(folder.read("LIST.LST"), listing);
}

}  // namespace
}  // namespace morvantic
