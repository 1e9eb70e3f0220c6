/*
 * Checks what listing an archive yields when it is cut short, corrupted, encrypted, oversized or
 * oddly named. Each test builds the archive's bytes in memory, sometimes alters one byte at a
 * known place, hands them to listBytes and compares the outcome, the listing and the messages. The
 * archive appears as '/d/A.ZIP' in messages and as C:\D\A.ZIP in headings, even when its bytes are
 * a 7z or a tar.gz. An archive that gives up some of its members still counts as listed, with a
 * warning; one whose table cannot be found is unreadable and leaves the listing empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list/archive_walk_harness.h"
#include "list/zip_writer.h"

namespace morvantic::list {
namespace {

// The row expected for FITS.DAT spells this time out as "09-09-91   9:09a", so the two must change
// together.
const std::time_t kDay = utc(1991, 9, 9, 9, 9);

// No data is given, so writeArchive fills each member with its repeating pattern, which shrinks to
// very little; a test that needs real bulk has to replace it.
std::vector<FixtureMember> threeDisks() {
  return {{"DISK1.DAT", 20000, kDay}, {"DISK2.DAT", 20000, kDay}, {"DISK3.DAT", 20000, kDay}};
}

// A ZIP whose members' data does not compress, so that a cut lands inside the members.
std::string zipOfThreeDisks() {
  std::vector<FixtureMember> members = threeDisks();
  // The fixed seed makes the bytes the same on every run. The unsigned arithmetic wraps
  // harmlessly, and the state carries on from one member to the next, so their data differ. Bits
  // 16 to 23 are taken because the low bits of such a generator repeat quickly.
  unsigned state = 1;
  for (FixtureMember& member : members) {
    member.data.resize(20000);
    for (char& c : member.data) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
  }
  return writeArchive(FixtureFormat::zip, members);
}

// The leading line break ties the name to the start of a line, so a mention inside a heading or a
// longer name does not count as a row.
bool listsRowOf(const WalkRun& run, const char* name) {
  return run.listing.find(std::string("\r\n") + name) != std::string::npos;
}

TEST(ArchiveFaults, ATruncatedZipListsTheMembersBeforeTheCutAndWarns) {
  const std::string whole = zipOfThreeDisks();
  // Three members of 20000 bytes that do not shrink: the cut at 30000 falls inside the second,
  // past the whole of the first and before the third's header. The central directory, at the end
  // of a ZIP, is lost as well.
  const WalkRun run = listBytes(whole.substr(0, 30000));
  EXPECT_EQ(run.outcome, ArchiveOutcome::listed) << run.why;
  EXPECT_TRUE(listsRowOf(run, "DISK1.DAT")) << run.listing;
  EXPECT_FALSE(listsRowOf(run, "DISK3.DAT")) << run.listing;
  EXPECT_NE(run.messages.find("morvantic-list: cannot read all of '/d/A.ZIP': "), std::string::npos)
      << run.messages;
  EXPECT_EQ(run.listing.substr(run.listing.size() - 4), "\r\n\r\n") << "the run is ended";
}

TEST(ArchiveFaults, AZipWithABadCentralDirectoryIsListedByItsLocalHeadersWithAWarning) {
  std::string bytes = zipOfThreeDisks();
  const std::size_t directory = bytes.find("PK\x01\x02");
  ASSERT_NE(directory, std::string::npos);
  // Only the signature of the first central directory entry is spoiled; the local headers, which
  // begin with PK\x03\x04, and the end record stay as written.
  bytes[directory + 3] = '\x09';
  const WalkRun run = listBytes(bytes);
  EXPECT_EQ(run.outcome, ArchiveOutcome::listed) << run.why;
  for (const char* name : {"DISK1.DAT", "DISK2.DAT", "DISK3.DAT"})
    EXPECT_TRUE(listsRowOf(run, name)) << name << "\n" << run.listing;
  // A search from position 0 backwards can match only at the start, so this is a prefix test that
  // leaves the library's own reason open.
  EXPECT_EQ(run.messages.rfind("morvantic-list: listed by its local headers '/d/A.ZIP': its "
                               "central directory cannot be read: ",
                               0),
            0u)
      << run.messages;
}

TEST(ArchiveFaults, ACorrupt7zIsReportedUnreadableAndWritesNothing) {
  std::string bytes = writeArchive(FixtureFormat::sevenZip, threeDisks());
  // The start header's check sum no longer matches: the table cannot be found.
  bytes[28] = static_cast<char>(bytes[28] ^ 0x55);
  const WalkRun run = listBytes(bytes);
  EXPECT_EQ(run.outcome, ArchiveOutcome::unreadable);
  EXPECT_NE(run.why, "");
  EXPECT_EQ(run.listing, "");
  // Cut short, its header is gone: the same.
  const WalkRun cut = listBytes(writeArchive(FixtureFormat::sevenZip, threeDisks()).substr(0, 100));
  EXPECT_EQ(cut.outcome, ArchiveOutcome::unreadable);
}

TEST(ArchiveFaults, EncryptedMembersAreListedFromTheTableAndNotOpenedWhichIsReported) {
  const std::string bytes =
      writeArchive(FixtureFormat::zip, threeDisks(), "zip:encryption=zipcrypt", "secret");
  const WalkRun opening = listBytes(bytes);
  for (const char* name : {"DISK1.DAT", "DISK2.DAT", "DISK3.DAT"})
    EXPECT_TRUE(listsRowOf(opening, name)) << name << "\n" << opening.listing;
  EXPECT_EQ(opening.messages,
            "morvantic-list: not looked into '/d/A.ZIP': 3 encrypted member(s) listed as files, "
            "not opened as archives\n");
  // The same rows come out when nested archives are not to be opened; the notice is about members
  // not looked into, so here it is absent.
  const WalkRun plain = listBytes(bytes, openingNested(false));
  EXPECT_EQ(plain.listing, opening.listing);
  EXPECT_EQ(plain.messages, "");
}

TEST(ArchiveFaults, AMemberTooLargeForARowIsLeftOutByNameLikeAFile) {
  // The two sizes lie on either side of the limit: 33553919 still fits a row, one byte more does
  // not.
  const WalkRun run = listBytes(writeArchive(
      FixtureFormat::tarGz, {{"FITS.DAT", 33553919, kDay}, {"BIG/TOOLARGE.DAT", 33553920, kDay}}));
  EXPECT_NE(run.listing.find("FITS.DAT      33553919 09-09-91   9:09a"), std::string::npos);
  EXPECT_EQ(run.listing.find("TOOLARGE"), std::string::npos);
  EXPECT_EQ(run.messages,
            "morvantic-list: left out '/d/A.ZIP/BIG/TOOLARGE.DAT': 33553920 bytes, more than the "
            "33,553,919 that a listing row can hold\n");
}

TEST(ArchiveFaults, MemberNamesAreOnlyTextBelowTheArchivesHeading) {
  const WalkRun run =
      listBytes(writeArchive(FixtureFormat::tarGz, {{"/etc/passwd", 1, kDay},
                                                    {"../../up.txt", 2, kDay},
                                                    {"a\x1b[2J\r\nb/x\x1az.txt", 3, kDay}}));
  EXPECT_EQ(run.outcome, ArchiveOutcome::listed) << run.why;
  EXPECT_EQ(run.messages, "");
  std::size_t rows = 0;
  for (const std::string& line : headingsAndRows(run.listing)) {
    if (line.rfind("Directory of ", 0) == 0)
      EXPECT_EQ(line.rfind("Directory of C:\\D\\A.ZIP", 0), 0u) << line;
    else
      ++rows;
    // Without the cast, a byte from 0x80 up would be negative where char is signed, and would fail
    // as if it were a control character.
    for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32) << line;
  }
  // One row for each member: the line break inside the third name must not start a line of its
  // own.
  EXPECT_EQ(rows, 3u) << run.listing;
  EXPECT_NE(run.listing.find("Directory of C:\\D\\A.ZIP\\ETC\r\n\r\nPASSWD "), std::string::npos)
      << run.listing;
}

}  // namespace
}  // namespace morvantic::list

namespace morvantic::list {
namespace {

TEST(ArchiveFaults, ALibarchiveWarningIsTheListersWarningNamingTheArchive) {
  // Read as a stream (a ZIP larger than what is held in memory), a member whose size follows
  // its data is read through, and its check sum (in the data descriptor after it) is compared:
  // here it does not match.
  std::vector<FixtureMember> members = {{"GAME.EXE", 5000, utc(1993, 3, 3)}};
  members[0].sizeInTable = false;
  std::string inner = writeArchive(FixtureFormat::zip, members);
  const std::size_t descriptor = inner.find("PK\x07\x08");
  ASSERT_NE(descriptor, std::string::npos);
  // The four bytes after the descriptor's signature hold the check sum, so this flips one bit of
  // it and leaves the sizes behind it intact.
  inner[descriptor + 4] = static_cast<char>(inner[descriptor + 4] ^ 0x01);
  ArchiveSettings streamed = openingNested();
  // One byte less than the inner ZIP's length, which is just enough to have it read as a stream.
  streamed.mostHeldInMemory = inner.size() - 1;
  const WalkRun run = listBytes(
      writeArchive(FixtureFormat::tarGz, {memberHolding("IN.ZIP", inner, utc(1993, 3, 3))}),
      streamed);
  EXPECT_NE(run.listing.find("\r\nGAME.EXE          5000 03-03-93  12:00p\r\n"), std::string::npos)
      << run.listing;
  // libarchive 3.6 warns at the end of the data, 3.7 fails the read that reaches it: a
  // warning that names the archive either way.
  const bool warned =
      run.messages.rfind("morvantic-list: read with a warning '/d/A.ZIP/IN.ZIP': ", 0) == 0 ||
      run.messages.rfind("morvantic-list: cannot read '/d/A.ZIP/IN.ZIP/GAME.EXE': ", 0) == 0;
  EXPECT_TRUE(warned) << run.messages;
  EXPECT_NE(run.messages.find("CRC"), std::string::npos) << run.messages;
}

TEST(ArchiveFaults, AMemberWhoseCheckSumDoesNotMatchIsReadToItsEnd) {
  // The warning comes with the data's last block: a ZIP inside, held in memory, keeps its end
  // record and its central directory, and every member of it is listed.
  const std::string inner =
      storedZip({{"SETUP.EXE", std::string(3000, 's')}, {"GAME.DAT", std::string(2000, 'g')}});
  std::string outer = storedZip({{"README.TXT", "text"}, {"INNER.ZIP", inner}});
  // The first match is the name in the inner ZIP's first local header; 100 bytes further on lies
  // within the 3000 bytes of 's', so no header or table is touched.
  const std::size_t data = outer.find("SETUP.EXE") + 100;
  outer[data] = static_cast<char>(outer[data] ^ 0x01);
  const WalkRun run = listBytes(outer);
  EXPECT_EQ(headingsAndRows(run.listing), (std::vector<std::string>{
                                              "Directory of C:\\D\\A.ZIP",
                                              "README.TXT           4 08-24-95   9:30a",
                                              "Directory of C:\\D\\A.ZIP\\INNER.ZIP",
                                              "SETUP.EXE         3000 08-24-95   9:30a",
                                              "GAME.DAT          2000 08-24-95   9:30a",
                                          }));
  EXPECT_EQ(run.messages.rfind("morvantic-list: read with a warning '/d/A.ZIP': ZIP bad CRC", 0),
            0u)
      << run.messages;
  // The first line break is also the last character: exactly one message is given.
  EXPECT_EQ(run.messages.find('\n'), run.messages.size() - 1) << run.messages;
}

}  // namespace
}  // namespace morvantic::list
