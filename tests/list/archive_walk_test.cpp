#include "list/archive_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/gif_filter.h"
#include "list/archive_walk_harness.h"
#include "list/disk_image_fixtures.h"
#include "list/lister_harness.h"
#include "list/zip_writer.h"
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

// A ZIP of one member named so (flagged as UTF-8 by libarchive's writer where the name is not
// ASCII), with the name's bytes then replaced by `stored` and the host that made it set.
std::string zipNamed(const std::string& written, const std::string& stored, bool flagged,
                     unsigned char host) {
  std::string bytes = writeArchive(FixtureFormat::zip, {{written, 1, utc(1991, 1, 1, 10, 0)}},
                                   flagged ? "zip:hdrcharset=UTF-8" : nullptr);
  for (std::size_t at = bytes.find(written); at != std::string::npos;
       at = bytes.find(written, at + 1))
    bytes.replace(at, written.size(), stored);
  const std::size_t central = bytes.find("PK\x01\x02");
  bytes[central + 5] = static_cast<char>(host);
  if (!flagged) {
    bytes[central + 9] = static_cast<char>(bytes[central + 9] & ~0x08);
    const std::size_t local = bytes.find("PK\x03\x04");
    bytes[local + 7] = static_cast<char>(bytes[local + 7] & ~0x08);
  }
  return bytes;
}

TEST(ArchiveWalk, NamesAreReadByTheirFlagAndHostSoThatRowsHoldTheirCodePage437Bytes) {
  constexpr unsigned char kCodePageHost = 0;
  constexpr unsigned char kUnix = 3;
  const struct {
    const char* what;
    std::string bytes;
    const char* row;  // read seekably, from the central directory, on disk or held in memory
    // Read as a stream, a ZIP too large to be held in memory, where no host is known; null
    // where libarchive gives no name.
    const char* streamRow;
  } cases[] = {
      {"flagged UTF-8", zipNamed("caf\xc3\xa9.txt", "caf\xc3\xa9.txt", true, kUnix), "CAF\x90.TXT",
       "CAF\x90.TXT"},
      {"flagged but code page 437",
       zipNamed("caf\xc3\xa9.gif", "caf\x82\xe9.gif", true, kCodePageHost), "CAF\x90\xe9.GIF",
       nullptr},
      {"unflagged UTF-8 from Unix", zipNamed("cafe_.txt", "caf\xc3\xa9.txt", false, kUnix),
       "CAF\x90.TXT", "CAF\x90.TXT"},
      {"unflagged UTF-8 bytes from a code page host",
       zipNamed("cafe_.txt", "caf\xc3\xa9.txt", false, kCodePageHost), "CAF\xc3\xa9.TXT",
       "CAF\x90.TXT"},
      {"unflagged code page 437 from Unix", zipNamed("cafe.txt", "caf\x82.txt", false, kUnix),
       "CAF\x90.TXT", "CAF\x90.TXT"},
  };
  ArchiveSettings streaming = openingNested();
  streaming.mostHeldInMemory = 64;
  for (const auto& c : cases) {
    const std::string nested =
        writeArchive(FixtureFormat::tarGz, {memberHolding("IN.ZIP", c.bytes, utc(1991, 1, 1))});
    for (const WalkRun& run : {listBytes(c.bytes), listBytes(nested)}) {
      EXPECT_NE(run.listing.find("\r\n" + rowStart(c.row, 1) + " "), std::string::npos)
          << c.what << "\n"
          << run.listing;
      EXPECT_EQ(run.messages, "") << c.what;
    }
    const WalkRun streamed = listBytes(nested, streaming);
    if (c.streamRow != nullptr)
      EXPECT_NE(streamed.listing.find("\r\n" + rowStart(c.streamRow, 1) + " "), std::string::npos)
          << c.what << "\n"
          << streamed.listing;
    else
      EXPECT_NE(streamed.messages.find("left out '/d/A.ZIP/IN.ZIP/"), std::string::npos)
          << c.what << "\n"
          << streamed.messages;
  }
}

// A ZIP written byte by byte: a code page name wrongly flagged as UTF-8, a Unix tool's UTF-8
// name without the flag, and code page names without it from a host of code page names, one of
// them bytes that would be UTF-8 too.
std::string zipOfEveryNaming() {
  return storedZipOf({{"CAF\x82.GIF", "picture", true, 0},
                      {"caf\xc3\xa9.txt", "menu", false, 3},
                      {"NA\x8bVE.TXT", "text", false, 0},
                      {"R\xc3\xa9SUM\xc3\xa9.DOC", "letter", false, 0}});
}

TEST(ArchiveWalk, AZipGivesTheSameRowsOnDiskInsideAnotherArchiveAndOnADiscImage) {
  const std::string zip = zipOfEveryNaming();
  const std::vector<std::string> rows = {
      " | " + rowStart("CAF\x90.GIF", 7) + " 08-24-95   9:30a",
      " | " + rowStart("CAF\x90.TXT", 4) + " 08-24-95   9:30a",
      " | " + rowStart("NA\x8bVE.TXT", 4) + " 08-24-95   9:30a",
      " | " + rowStart("R\xc3\xa9SUM\xc3\xa9.DOC", 6) + " 08-24-95   9:30a",
  };
  const std::time_t day = utc(1995, 8, 24);
  const struct {
    const char* where;
    std::string bytes;
    const char* heading;
  } places[] = {
      {"on disk", zip, "C:\\D\\A.ZIP"},
      {"in a ZIP", writeArchive(FixtureFormat::zip, {memberHolding("IN.ZIP", zip, day)}),
       "C:\\D\\A.ZIP\\IN.ZIP"},
      {"in a tar", writeArchive(FixtureFormat::tarGz, {memberHolding("IN.ZIP", zip, day)}),
       "C:\\D\\A.ZIP\\IN.ZIP"},
      {"on a disc image",
       writeArchive(FixtureFormat::iso9660, {memberHolding("FILES/IN.ZIP", zip, day)}),
       "C:\\D\\A.ZIP\\FILES\\IN.ZIP"},
  };
  for (const auto& place : places) {
    const WalkRun run = listBytes(place.bytes);
    EXPECT_EQ(rowsBelow(run.listing, place.heading), rows) << place.where << "\n" << run.listing;
    EXPECT_EQ(run.messages, "") << place.where;
    // The GIF question finds the picture by its type.
    const std::size_t gif = run.listing.find("CAF\x90.GIF");
    EXPECT_TRUE(gif != std::string::npos &&
                containsGifMark(std::string_view(run.listing).substr(gif, 39)))
        << place.where;
  }
}

TEST(ArchiveWalk, AZipOnAFloppyImageIsListedAsTheSameFileInAFolder) {
  if (const std::optional<std::string> missing = missingTool({"mkfs.fat", "mcopy"}))
    GTEST_SKIP() << *missing << " is not installed";
  const std::string zip = zipOfEveryNaming();
  const struct {
    const char* what;
    std::string bytes;
    int status;
  } cases[] = {
      {"whole", zip, 0},
      // Without its end record: read by its local headers, with a warning.
      {"cut short", zip.substr(0, zip.size() - 10), 1},
  };
  for (const auto& c : cases) {
    TempFolder scratch;
    std::ofstream(scratch.at("IN.ZIP"), std::ios::binary) << c.bytes;
    ASSERT_TRUE(runImageTool({"mkfs.fat", "-C", "FLOPPY.IMG", "1440"}, scratch.path()));
    ASSERT_TRUE(runImageTool({"mcopy", "-i", "FLOPPY.IMG", "IN.ZIP", "::/IN.ZIP"}, scratch.path()));
    const ListerRun inFolder = runListerBinary({"-a", scratch.at("IN.ZIP")}, scratch.path());
    const ListerRun onImage = runListerBinary({"-a", scratch.at("FLOPPY.IMG")}, scratch.path());
    EXPECT_EQ(inFolder.status, c.status) << c.what << ": " << inFolder.err;
    EXPECT_NE(inFolder.out.find(rowStart("CAF\x90.GIF", 7)), std::string::npos) << c.what << "\n"
                                                                                << inFolder.out;
    EXPECT_EQ(withoutPart(onImage.out, "\\FLOPPY.IMG"), inFolder.out) << c.what;
    EXPECT_EQ(withoutPart(onImage.err, "/FLOPPY.IMG"), inFolder.err) << c.what;
    EXPECT_EQ(onImage.status, inFolder.status) << c.what;
  }
}

TEST(ArchiveWalk, InfoZipsUnflaggedNamesFromUnixAreReadAsTheirBytesSay) {
  // Info-ZIP stores a name's bytes as they are, without the flag: byte 0x82 is code page 437's
  // small e with acute, and a UTF-8 name is UTF-8. Both rows hold code page 437's capital.
  TempFolder scratch;
  const std::string files = scratch.at("files");
  std::filesystem::create_directories(files);
  std::ofstream(files + "/caf\x82.txt") << "x";
  std::ofstream(files + "/r\xc3\xa9sum\xc3\xa9.txt") << "x";
  const std::optional<int> made = runTool(
      {"zip", "-X", "-q", scratch.at("NAMES.ZIP"), "caf\x82.txt", "r\xc3\xa9sum\xc3\xa9.txt"},
      files);
  if (!made) GTEST_SKIP() << "Info-ZIP's zip is not installed";
  ASSERT_EQ(*made, 0);
  const WalkRun raw = listBytes(scratch.read("NAMES.ZIP"));
  for (const char* row : {"CAF\x90.TXT", "R\x90SUM\x90.TXT"})
    EXPECT_NE(raw.listing.find("\r\n" + rowStart(row, 1) + " "), std::string::npos) << row << "\n"
                                                                                    << raw.listing;
}

}  // namespace
}  // namespace morvantic::list

namespace morvantic::list {
namespace {

FixtureMember hardlinkTo(std::string path, std::string target, std::time_t modified) {
  FixtureMember member(std::move(path), 0, modified);
  member.hardlink = std::move(target);
  return member;
}

// A hard link is listed as the file it links to, with that file's size; one whose target the
// archive did not give before it keeps its own stored size.
TEST(ArchiveWalk, HardLinksGetTheSizeOfTheirTarget) {
  const std::time_t noon = utc(1991, 3, 4);
  const std::vector<FixtureMember> members = {
      FixtureMember("docs/a.txt", 1200, noon),
      hardlinkTo("b.txt", "docs/a.txt", noon),
      hardlinkTo("old/c.txt", "./docs//a.txt", noon),
      hardlinkTo("d.txt", "missing.txt", noon),
  };
  const WalkRun run = listBytes(writeArchive(FixtureFormat::tarGz, members));
  EXPECT_EQ(headingsAndRows(run.listing), (std::vector<std::string>{
                                              "Directory of C:\\D\\A.ZIP\\DOCS",
                                              "A.TXT             1200 03-04-91  12:00p",
                                              "Directory of C:\\D\\A.ZIP",
                                              "B.TXT             1200 03-04-91  12:00p",
                                              "Directory of C:\\D\\A.ZIP\\OLD",
                                              "C.TXT             1200 03-04-91  12:00p",
                                              "Directory of C:\\D\\A.ZIP",
                                              "D.TXT                0 03-04-91  12:00p",
                                          }))
      << run.listing;
  EXPECT_EQ(run.messages, "");
}

// A file member whose path holds no name (only slashes or ".") gets no row, with a warning.
TEST(ArchiveWalk, MembersWithoutANameAreLeftOutWithAWarning) {
  const std::time_t noon = utc(1991, 3, 4);
  const WalkRun run = listBytes(writeArchive(
      FixtureFormat::cpio, {FixtureMember("///", 10, noon), FixtureMember("./", 20, noon),
                            FixtureMember("x", 5, noon)}));
  EXPECT_EQ(headingsAndRows(run.listing),
            (std::vector<std::string>{"Directory of C:\\D\\A.ZIP",
                                      "X                    5 03-04-91  12:00p"}))
      << run.listing;
  EXPECT_EQ(run.messages,
            "morvantic-list: left out '/d/A.ZIP////': its name in the archive is empty\n"
            "morvantic-list: left out '/d/A.ZIP/./': its name in the archive is empty\n");
}

}  // namespace
}  // namespace morvantic::list
