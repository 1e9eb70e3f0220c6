#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "faults/fault_support.h"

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

}  // namespace
}  // namespace morvantic
