#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "list/archive_walk_harness.h"
#include "list/lister_harness.h"
#include "list/listing_lines.h"
#include "support/host_tools.h"
#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

// Two zones without daylight saving, nine hours apart from UTC (and from each other).
constexpr const char* kZones[] = {"UTC0", "JST-9"};

std::string fixture(const char* name) {
  return fileBytes(std::string(MORVANTIC_TEST_DATA) + "/archives/" + name);
}

// A ZIP made by Info-ZIP's zip -X under TZ=UTC0, which stores each date as the local date and
// time without a zone (and without the UTC extra field); nothing when zip is not installed.
std::optional<std::string> zipWithoutExtraFields(const TempFolder& scratch) {
  const std::string top = scratch.at("files");
  std::filesystem::create_directories(top + "/GAMES");
  const struct {
    const char* path;
    std::time_t when;
  } files[] = {{"README.TXT", utc(1991, 3, 4, 5, 6)}, {"GAMES/DOOM.EXE", utc(1992, 7, 8, 13, 14)}};
  for (const auto& file : files) {
    std::ofstream(top + "/" + file.path, std::ios::binary) << "data";
    const std::array<timespec, 2> times = {timespec{file.when, 0}, timespec{file.when, 0}};
    ::utimensat(AT_FDCWD, (top + "/" + file.path).c_str(), times.data(), 0);
  }
  const std::optional<int> made =
      runTool({"zip", "-X", "-q", "-r", scratch.at("OLD.ZIP"), "README.TXT", "GAMES"}, top);
  if (!made) return std::nullopt;
  EXPECT_EQ(*made, 0);
  return scratch.read("OLD.ZIP");
}

struct DatedRow {
  const char* zone;
  std::string row;
};

void expectRows(const std::string& what, const std::string& bytes,
                const std::vector<DatedRow>& expected) {
  for (const DatedRow& want : expected) {
    const WalkRun run = listBytes(bytes, openingNested(), want.zone);
    EXPECT_NE(run.listing.find(std::string("\r\n") + want.row + "\r\n"), std::string::npos)
        << what << " under " << want.zone << ": " << want.row << "\n"
        << run.listing << run.messages;
    EXPECT_EQ(run.messages, "") << what;
  }
}

TEST(ArchiveDates, StoredLocalTimesComeBackWhateverTheZoneAndUtcTimesAreShownInIt) {
  // libarchive's ZIP writer adds the UTC extra field: the time shown is local to the zone.
  const std::string zipWithUtc =
      writeArchive(FixtureFormat::zip, {{"README.TXT", 4, utc(1991, 3, 4, 5, 6)}});
  expectRows("ZIP with its UTC field", zipWithUtc,
             {{"UTC0", "README.TXT           4 03-04-91   5:06a"},
              {"JST-9", "README.TXT           4 03-04-91   2:06p"}});
  for (const FixtureFormat format :
       {FixtureFormat::sevenZip, FixtureFormat::iso9660, FixtureFormat::tarGz})
    expectRows(nameOf(format), writeArchive(format, {{"README.TXT", 4, utc(1991, 3, 4, 20, 6)}}),
               {{"UTC0", "README.TXT           4 03-04-91   8:06p"},
                {"JST-9", "README.TXT           4 03-05-91   5:06a"}});

  TempFolder scratch;
  const std::optional<std::string> zipLocal = zipWithoutExtraFields(scratch);
  if (!zipLocal) {
    GTEST_SKIP() << "Info-ZIP's zip is not installed: the ZIP of local times is not made";
  }
  for (const char* zone : kZones)
    expectRows("zip -X", *zipLocal,
               {{zone, "README.TXT           4 03-04-91   5:06a"},
                {zone, "DOOM.EXE             4 07-08-92   1:14p"}});
}

TEST(ArchiveDates, LhaAndCabinetFixturesKeepTheirDatesAndCodePageNames) {
  // Made with jlha and gcab under TZ=UTC0 (tests/data/archives/README.md): level 1 LHA and CAB
  // store local times, level 2 LHA stores UTC.
  const std::string cafe = listedName("caf\xc3\xa9.txt");
  for (const char* zone : kZones) {
    for (const char* name : {"DISKS.LZH", "DISKS.CAB"})
      expectRows(name, fixture(name),
                 {{zone, "README.TXT           7 03-04-91   5:06a"},
                  {zone, "DOOM.EXE          3000 07-08-92   1:14p"},
                  {zone, rowStart(cafe, 1) + " 07-08-92   1:14p"}});
  }
  expectRows("LEVEL2.LZH", fixture("LEVEL2.LZH"),
             {{"UTC0", "README.TXT           7 03-04-91   5:06a"},
              {"JST-9", "README.TXT           7 03-04-91   2:06p"},
              {"JST-9", "DOOM.EXE          3000 07-08-92  10:14p"}});
  const WalkRun lha = listBytes(fixture("DISKS.LZH"));
  EXPECT_NE(lha.listing.find("Directory of C:\\D\\A.ZIP\\GAMES\r\n"), std::string::npos)
      << lha.listing;
}

}  // namespace
}  // namespace morvantic::list
