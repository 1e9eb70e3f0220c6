#include "list/archive_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "list/archive_walk_harness.h"
#include "support/host_tools.h"
#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

// Members with every kind of size, date and place that rows must carry.
std::vector<FixtureMember> collectionMembers() {
  return {
      {"README.TXT", 0, utc(1990, 1, 5, 9, 0)},
      folderMember("GAMES/", utc(1991, 2, 1)),
      {"GAMES/DOOM.EXE", 1536, utc(1993, 12, 31, 23, 59)},
      {"GAMES/LEVELS/E1M1.WAD", 700000, utc(1992, 6, 15, 12, 0)},
      {"filelisting.txt", 511, utc(1991, 2, 28, 0, 5)},
  };
}

// Each row with the heading it stands under, sorted: what a listing says whatever the order
// its format keeps members in.
std::vector<std::string> rowsUnderHeadings(const std::string& listing) {
  std::vector<std::string> pairs;
  std::string heading;
  for (const std::string& line : headingsAndRows(listing)) {
    if (line.rfind("Directory of ", 0) == 0)
      heading = line;
    else
      pairs.push_back(heading + " | " + line);
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

TEST(ArchiveWalk, EveryWritableFormatGivesItsMembersStoredSizesAndDatesUnderTheirFolders) {
  const std::vector<std::string> expected = {
      "Directory of C:\\D\\A.ZIP | FILELIST.TXT       511 02-28-91  12:05a",
      "Directory of C:\\D\\A.ZIP | README.TXT           0 01-05-90   9:00a",
      "Directory of C:\\D\\A.ZIP\\GAMES | DOOM.EXE          1536 12-31-93  11:59p",
      "Directory of C:\\D\\A.ZIP\\GAMES\\LEVELS | E1M1.WAD        700000 06-15-92  12:00p",
  };
  for (const FixtureFormat format :
       {FixtureFormat::zip, FixtureFormat::sevenZip, FixtureFormat::iso9660, FixtureFormat::tarGz,
        FixtureFormat::cpio}) {
    const WalkRun run = listBytes(writeArchive(format, collectionMembers()));
    EXPECT_EQ(run.outcome, ArchiveOutcome::listed) << nameOf(format) << ": " << run.why;
    EXPECT_EQ(rowsUnderHeadings(run.listing), expected) << nameOf(format) << "\n" << run.listing;
    EXPECT_EQ(run.messages, "") << nameOf(format);
  }
}

TEST(ArchiveWalk, MembersComeInTheArchivesOrderAndAFolderLeftAndResumedGetsAnotherRun) {
  const WalkRun run = listBytes(writeArchive(FixtureFormat::zip, collectionMembers()));
  EXPECT_EQ(run.listing,
            "Directory of C:\\D\\A.ZIP\r\n\r\n"
            "README.TXT           0 01-05-90   9:00a\r\n"
            "        1 file(s)          0 bytes\r\n\r\n"
            "Directory of C:\\D\\A.ZIP\\GAMES\r\n\r\n"
            "DOOM.EXE          1536 12-31-93  11:59p\r\n"
            "        1 file(s)       1536 bytes\r\n\r\n"
            "Directory of C:\\D\\A.ZIP\\GAMES\\LEVELS\r\n\r\n"
            "E1M1.WAD        700000 06-15-92  12:00p\r\n"
            "        1 file(s)     700000 bytes\r\n\r\n"
            "Directory of C:\\D\\A.ZIP\r\n\r\n"
            "FILELIST.TXT       511 02-28-91  12:05a\r\n"
            "        1 file(s)        511 bytes\r\n\r\n");
}

TEST(ArchiveWalk, FilesThatNoListedFormatReadsAreNoArchives) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an empty file", ""},
      {"plain text", "hello, world\r\n"},
      {"a file of zeros (an empty tar to libarchive)", std::string(4096, '\0')},
      {"a gzip stream of plain text", writeGzip("just some text\n")},
      {"an empty ZIP", writeArchive(FixtureFormat::zip, {})},
  };
  for (const auto& c : cases) {
    const WalkRun run = listBytes(c.bytes);
    EXPECT_EQ(run.outcome, ArchiveOutcome::notArchive) << c.what << ": " << run.why;
    EXPECT_EQ(run.listing, "") << c.what;
    EXPECT_EQ(run.messages, "") << c.what;
  }
}

TEST(ArchiveWalk, NamesAreDecodedSoThatRowsHoldTheirCodePage437Bytes) {
  const std::string row = "\r\n" + rowStart("CAF\x90.TXT", 1) + " ";
  // A name marked as UTF-8: the row holds the code page's capital of its small letter.
  const WalkRun flagged =
      listBytes(writeArchive(FixtureFormat::zip, {{"caf\xc3\xa9.txt", 1, utc(1991, 1, 1, 10, 0)}},
                             "zip:hdrcharset=UTF-8"));
  EXPECT_NE(flagged.listing.find(row), std::string::npos) << flagged.listing;
  // Info-ZIP stores a name's bytes as they are, without the flag: byte 0x82 is code page 437's
  // small e with acute. (A UTF-8 name without the flag is read as code page 437 too, and its
  // row holds the name's own bytes.)
  TempFolder scratch;
  const std::string files = scratch.at("files");
  std::filesystem::create_directories(files);
  std::ofstream(files + "/caf\x82.txt") << "x";
  const std::optional<int> made =
      runTool({"zip", "-X", "-q", scratch.at("NAMES.ZIP"), "caf\x82.txt"}, files);
  if (!made) GTEST_SKIP() << "Info-ZIP's zip is not installed";
  ASSERT_EQ(*made, 0);
  const WalkRun raw = listBytes(scratch.read("NAMES.ZIP"));
  EXPECT_NE(raw.listing.find(row), std::string::npos) << raw.listing;
}

}  // namespace
}  // namespace morvantic::list
