/*
 * Builds archives within archives in memory, lists each through listBytes and compares the listing
 * and the messages with the text expected. The file being listed goes by C:\D\A.ZIP in headings
 * and /d/A.ZIP in messages, whatever its real format. Nested archives are opened by default;
 * openingNested(false) leaves them as rows, and the tests of a limit on memory or decompressed
 * bytes change the settings that openingNested() returns before passing them on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "list/archive_walk_harness.h"

namespace morvantic::list {
namespace {

const std::time_t kDay = utc(1992, 5, 17, 8, 30);

// A ZIP of one member holding `inner` (a ZIP itself, `depth` - 1 times over), the innermost
// holding NOTE.TXT.
std::string zipInZips(int depth) {
  std::string bytes = writeArchive(FixtureFormat::zip, {{"NOTE.TXT", 100, kDay}});
  // The innermost ZIP counts as the first level, so depth 1 comes back unwrapped and depth 3 is
  // wrapped twice.
  for (int level = 1; level < depth; ++level)
    bytes = writeArchive(FixtureFormat::zip, {memberHolding("IN.ZIP", bytes, kDay)});
  return bytes;
}

TEST(ArchiveNesting, AnImageOfZipsAndAZipInAZipListTheirMembersInPlaceOfTheirRows) {
  std::vector<FixtureMember> innerMembers = {{"SETUP.EXE", 35921, utc(1993, 12, 1, 10, 0)}};
  // Written without sizes in its local headers: read as a stream, each size follows its data.
  innerMembers[0].sizeInTable = false;
  const std::string inner = writeArchive(FixtureFormat::zip, innerMembers);
  const std::string outer = writeArchive(
      FixtureFormat::zip, {{"GAME.DOC", 2048, utc(1991, 4, 2, 14, 0)},
                           memberHolding("DISK2/INNER.ZIP", inner, utc(1991, 4, 2, 14, 0))});
  const std::string image =
      writeArchive(FixtureFormat::iso9660,
                   {{"README.TXT", 1024, utc(1990, 3, 3, 3, 3)},
                    memberHolding("ZIPS/GAMES.ZIP", outer, utc(1994, 1, 1)),
                    memberHolding("ZIPS/TOOLS.ZIP",
                                  writeArchive(FixtureFormat::zip, {{"PKZIP.EXE", 42166, kDay}}),
                                  utc(1994, 1, 1))});
  // An opened archive gives a heading of its own and no row. The folder ZIPS has no heading here,
  // since both its files are opened and no row is left for it.
  const std::vector<std::string> nested = {
      "Directory of C:\\D\\A.ZIP",
      "README.TXT        1024 03-03-90   3:03a",
      "Directory of C:\\D\\A.ZIP\\ZIPS\\GAMES.ZIP",
      "GAME.DOC          2048 04-02-91   2:00p",
      "Directory of C:\\D\\A.ZIP\\ZIPS\\GAMES.ZIP\\DISK2\\INNER.ZIP",
      "SETUP.EXE        35921 12-01-93  10:00a",
      "Directory of C:\\D\\A.ZIP\\ZIPS\\TOOLS.ZIP",
      "PKZIP.EXE        42166 05-17-92   8:30a",
  };
  const WalkRun run = listBytes(image);
  EXPECT_EQ(headingsAndRows(run.listing), nested) << run.listing;
  EXPECT_EQ(run.messages, "");

  const WalkRun plain = listBytes(image, openingNested(false));
  const std::vector<std::string> rows = headingsAndRows(plain.listing);
  // The top heading, README.TXT, the heading of ZIPS and its two ZIP rows make five; a shorter
  // listing must end the test here, before the indexing below.
  ASSERT_EQ(rows.size(), 5u) << plain.listing;
  EXPECT_EQ(rows[2], "Directory of C:\\D\\A.ZIP\\ZIPS");
  EXPECT_EQ(rows[3].substr(0, 22), rowStart("GAMES.ZIP", outer.size()));
}

TEST(ArchiveNesting, NestingStopsAtItsDepthWithAWarningAndTheDeepestArchiveKeepsItsRow) {
  // The listed file is itself the first level. With a limit of 8, as the warning words it, nine
  // ZIPs are built: the deepest heading has A.ZIP and seven IN.ZIP, and the ninth, which holds
  // NOTE.TXT, stays a row.
  const WalkRun run = listBytes(zipInZips(kMostNestedArchives + 1));
  const std::vector<std::string> lines = headingsAndRows(run.listing);
  ASSERT_FALSE(lines.empty());
  std::string deepest = "Directory of C:\\D\\A.ZIP";
  for (int level = 1; level < kMostNestedArchives; ++level) deepest += "\\IN.ZIP";
  EXPECT_EQ(lines[lines.size() - 2], deepest);
  EXPECT_EQ(lines.back().substr(0, 12), "IN.ZIP      ");
  EXPECT_EQ(run.listing.find("NOTE.TXT"), std::string::npos);
  EXPECT_NE(run.messages.find("archives inside archives are opened 8 levels deep, no deeper"),
            std::string::npos)
      << run.messages;

  // Exactly at the limit the innermost ZIP is still opened, and no warning is due.
  const WalkRun fits = listBytes(zipInZips(kMostNestedArchives));
  EXPECT_NE(fits.listing.find("NOTE.TXT           100 05-17-92   8:30a"), std::string::npos);
  EXPECT_EQ(fits.messages, "");
}

TEST(ArchiveNesting, A7zInsideAnotherArchiveIsReadInMemoryAndALargerOneKeepsItsRow) {
  const std::string sevenZip = writeArchive(FixtureFormat::sevenZip, {{"A.TXT", 10, kDay}});
  const std::string tar =
      writeArchive(FixtureFormat::tarGz, {memberHolding("OLD.7Z", sevenZip, kDay)});
  const WalkRun run = listBytes(tar);
  EXPECT_EQ(headingsAndRows(run.listing),
            (std::vector<std::string>{"Directory of C:\\D\\A.ZIP\\OLD.7Z",
                                      "A.TXT               10 05-17-92   8:30a"}));
  EXPECT_EQ(run.messages, "");
  ArchiveSettings small = openingNested();
  // One byte short of the 7z's size, the narrowest miss: the member is no longer opened, its row
  // returns under the outer archive's heading and the warning names the limit.
  small.mostHeldInMemory = sevenZip.size() - 1;
  const WalkRun larger = listBytes(tar, small);
  EXPECT_EQ(headingsAndRows(larger.listing),
            (std::vector<std::string>{"Directory of C:\\D\\A.ZIP",
                                      rowStart("OLD.7Z", sevenZip.size()) + " 05-17-92   8:30a"}));
  EXPECT_EQ(larger.messages,
            "morvantic-list: listed as a file '/d/A.ZIP/OLD.7Z': a 7z or self-extracting archive "
            "inside another archive is read up to " +
                std::to_string(small.mostHeldInMemory) + " bytes\n");
}

TEST(ArchiveNesting, TheBudgetGrowsWithTheFileSoThatOnlyAStreamOfABombsRatioIsStopped) {
  ArchiveSettings settings = openingNested();
  // This floor of 8,388,608 bytes alone would not let BIG.DAT through. At about 1 : 1,000 its
  // tar.gz takes some 32,000 bytes, and 1,100 for each of them allow about 35 million, enough to
  // reach AFTER.TXT.
  settings.leastBudget = 8 << 20;
  // 32 MB of a repeated pattern compress to 1 : 1,000 in gzip: within 1,100 bytes a byte.
  const std::string deflated =
      writeArchive(FixtureFormat::tarGz, {{"BIG.DAT", 32'000'000, kDay}, {"AFTER.TXT", 1, kDay}});
  const WalkRun listed = listBytes(deflated, settings);
  EXPECT_NE(listed.listing.find("AFTER.TXT"), std::string::npos) << listed.messages;
  EXPECT_EQ(listed.messages, "");
  // 64 MiB of zeros in bzip2 are a few hundred bytes: the least budget stops it.
  std::vector<FixtureMember> zeros = {{"ZEROS.BIN", 0, kDay}, {"AFTER.TXT", 1, kDay}};
  zeros[0].data = std::string(64 << 20, '\0');
  const std::string bomb = writeArchive(FixtureFormat::tarBz2, zeros);
  ASSERT_LT(bomb.size(), 16384u);  // the writer pads its last block
  const WalkRun stopped = listBytes(bomb, settings);
  EXPECT_EQ(stopped.listing.find("AFTER.TXT"), std::string::npos) << stopped.listing;
  // The larger of the floor and the file's share: 10,240 bytes would give 11,264,000. Below 16,384
  // bytes the share stays under 18,022,400, far short of the 67,108,864 zeros, so the stream is
  // stopped whichever of the two applies. The 1100 has to agree with the budgetPerByte that this
  // test leaves unset.
  const std::uint64_t budget = std::max<std::uint64_t>(8 << 20, bomb.size() * 1100);
  // ZEROS.BIN is first refused a row for its size, then its data uses up the budget on the way to
  // AFTER.TXT; hence two warnings in this order.
  EXPECT_EQ(stopped.messages,
            "morvantic-list: left out '/d/A.ZIP/ZEROS.BIN': 67108864 bytes, more than the "
            "33,553,919 that a listing row can hold\n"
            "morvantic-list: stopped listing '/d/A.ZIP': it and the archives inside it would "
            "decompress to more than " +
                std::to_string(budget) + " bytes\n");
}

TEST(ArchiveNesting, DecompressingStopsAtTheBudgetWithAWarning) {
  // 32 MB of a repeated pattern in a tar.gz: listing it means decompressing all of it.
  const std::string bomb =
      writeArchive(FixtureFormat::tarGz, {{"BIG.DAT", 32'000'000, kDay}, {"AFTER.TXT", 1, kDay}});
  ArchiveSettings settings = openingNested();
  settings.leastBudget = 8 << 20;
  // With nothing added per byte of the file the budget is leastBudget alone, the 8388608 in the
  // warning.
  settings.budgetPerByte = 0;
  const WalkRun run = listBytes(bomb, settings);
  EXPECT_EQ(run.outcome, ArchiveOutcome::listed);
  EXPECT_EQ(run.listing.find("AFTER.TXT"), std::string::npos) << run.listing;
  EXPECT_EQ(run.messages,
            "morvantic-list: stopped listing '/d/A.ZIP': it and the archives inside it would "
            "decompress to more than 8388608 bytes\n");
  // The same budget is shared with the archives inside: a ZIP of it stops as well.
  const WalkRun nested =
      listBytes(writeArchive(FixtureFormat::zip, {memberHolding("IN.TGZ", bomb, kDay)}), settings);
  // The warning names the outermost file rather than IN.TGZ, as the budget is spent by the whole
  // nest.
  EXPECT_NE(nested.messages.find("stopped listing '/d/A.ZIP'"), std::string::npos)
      << nested.messages;
  EXPECT_EQ(nested.listing.find("AFTER.TXT"), std::string::npos);
}

}  // namespace
}  // namespace morvantic::list

namespace morvantic::list {
namespace {

TEST(ArchiveNesting, ASelfExtractingZipIsReadOnDiskAndInMemoryInsideAnotherArchive) {
  // A program stub before the ZIP, as a self-extracting archive has it.
  const std::string stub = "MZ" + std::string(4094, '\x90');
  // The stub is 4096 bytes long, so the ZIP's first header lies at offset 4096 rather than at the
  // start.
  const std::string program =
      stub + writeArchive(FixtureFormat::zip, {{"GAME.EXE", 1234, utc(1992, 5, 17, 8, 30)}});
  const WalkRun onDisk = listBytes(program);
  EXPECT_EQ(onDisk.outcome, ArchiveOutcome::listed) << onDisk.why;
  EXPECT_NE(onDisk.listing.find("\r\nGAME.EXE          1234 05-17-92   8:30a\r\n"),
            std::string::npos)
      << onDisk.listing;

  const std::time_t when = utc(1993, 1, 2, 3, 4);
  const WalkRun inside =
      listBytes(writeArchive(FixtureFormat::tarGz, {memberHolding("SETUP.EXE", program, when),
                                                    memberHolding("PLAIN.EXE", stub, when)}));
  // SETUP.EXE is opened and comes first; the heading of A.ZIP follows only when PLAIN.EXE, the
  // first member to stay a row, needs it.
  EXPECT_EQ(
      headingsAndRows(inside.listing),
      (std::vector<std::string>{
          "Directory of C:\\D\\A.ZIP\\SETUP.EXE", "GAME.EXE          1234 05-17-92   8:30a",
          "Directory of C:\\D\\A.ZIP", rowStart("PLAIN.EXE", stub.size()) + " 01-02-93   3:04a"}));
  // The program without an archive in it is a program, without a word.
  EXPECT_EQ(inside.messages, "");
}

}  // namespace
}  // namespace morvantic::list

namespace morvantic::list {
namespace {

TEST(ArchiveNesting, MembersTooLargeForARowAreNamedAFewTimesAndTheRestCountedOnce) {
  const std::time_t when = utc(1992, 5, 17, 8, 30);
  const std::string inner =
      writeArchive(FixtureFormat::zip, {{"HUGE.DAT", kFirstSizeTooLarge, when}});
  std::vector<FixtureMember> copies;
  // Each ZIP holds a single oversized member, so four names and a count of two can only come from
  // a tally kept across the nested archives, not one per archive.
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "E.ZIP", "F.ZIP"})
    copies.push_back(memberHolding(name, inner, when));
  const WalkRun run = listBytes(writeArchive(FixtureFormat::zip, copies));
  std::string expected;
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP"})
    expected += std::string("morvantic-list: left out '/d/A.ZIP/") + name +
                "/HUGE.DAT': 33553920 bytes, more than the 33,553,919 that a listing row can "
                "hold\n";
  expected +=
      "morvantic-list: left out '/d/A.ZIP': 2 more member(s), each more than the 33,553,919 "
      "bytes that a listing row can hold\n";
  EXPECT_EQ(run.messages, expected);
}

}  // namespace
}  // namespace morvantic::list
