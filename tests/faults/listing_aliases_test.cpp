#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "faults/fault_support.h"
#include "support/child_process.h"

namespace morvantic {
namespace {

TEST(ListingAliases, AReportNamingTheListingUnderAnySpellingFailsWith55AndLeavesItWhole) {
  const std::string listing = listingLine("OLDTOOL COM", 9326, 4, 88) + "\r\n";
  const std::string names[] = {
      "list.lst", ".\\LIST.LST", "SUB\\..\\List.Lst", "HARD.LST", "SOFT.LST", "SUB\\UP.LST",
  };
  for (const std::string& report : names) {
    WorkingFolder folder;
    folder.write("LIST.LST", listing);
    std::filesystem::create_directory("SUB");
    std::filesystem::create_hard_link("LIST.LST", "HARD.LST");
    std::filesystem::create_symlink("LIST.LST", "SOFT.LST");
    std::filesystem::create_symlink("../LIST.LST", "SUB/UP.LST");
    const std::set<std::string> entries = folder.entries();
    ProgramRun run(formKeys("LIST.LST", report));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(rowsAt(run.t.screen(), 5, 1, generalMessage(55)), generalMessage(55)) << report;
    EXPECT_EQ(folder.read("LIST.LST"), listing) << report << ": the listing is never emptied";
    EXPECT_EQ(folder.entries(), entries) << report;
  }
}

// The report's name is compared with the open files before the host is asked to open it. An
// ordinary user may read a read-only listing but not write it; named as the report through a
// hard link, it is the open listing (55), not a file the host refuses (75).
TEST(ListingAliases, AReadOnlyListingNamedThroughAHardLinkFailsWith55ForAnOrdinaryUser) {
  const std::string listing = listingLine("OLDTOOL COM", 9326, 4, 88) + "\r\n";
  WorkingFolder folder;
  folder.write("LIST.LST", listing);
  std::filesystem::permissions(".", std::filesystem::perms(0755));
  ::chmod("LIST.LST", 0444);
  std::filesystem::create_hard_link("LIST.LST", "HARD.LST");
  const auto rows = resultInChild(becomeOrdinaryUser, [] {
    ProgramRun run(formKeys("LIST.LST", "HARD.LST"));
    return joined(rowsAt(run.t.screen(), 5, 1, generalMessage(55)));
  });
  if (!rows) GTEST_SKIP() << "cannot become an ordinary user";
  EXPECT_EQ(*rows, joined(generalMessage(55)));
  EXPECT_EQ(folder.read("LIST.LST"), listing);
  EXPECT_EQ(folder.entries(), (std::set<std::string>{"HARD.LST", "LIST.LST"}));
}

}  // namespace
}  // namespace morvantic
