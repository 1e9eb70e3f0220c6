#include "list/zip_end_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "list/archive_walk_harness.h"
#include "list/disk_source.h"
#include "list/zip_writer.h"

namespace morvantic::list {
namespace {

const std::time_t kDay = utc(1995, 8, 24, 9, 30);

// Bytes that do not compress, so that a cut lands inside the member it is meant for.
std::string noise(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  return bytes;
}

// A ZIP whose members are stored as they are: a text, a ZIP (of its own end record) and a
// text after it.
std::string zipHoldingAStoredZip() {
  const std::string inner =
      storedZip({{"SETUP.EXE", noise(3000, 1)}, {"GAME.DAT", noise(2000, 2)}});
  return storedZip(
      {{"README.TXT", noise(4000, 3)}, {"INNER.ZIP", inner}, {"LAST.TXT", noise(1500, 4)}});
}

ZipEndCheck checked(const std::string& bytes) {
  const int descriptor = memoryFile(bytes);
  DiskSource source(descriptor);
  const ZipEndCheck check = checkZipEnd(source, source.fileSize());
  ::close(descriptor);
  return check;
}

TEST(ZipEndRecord, AZipCutShortIsNeverListedAsTheZipItHoldsAndListsAlikeOnDiskAndInAnImage) {
  const std::string whole = zipHoldingAStoredZip();
  const std::set<std::string> outerRows = {" | README.TXT  ", " | INNER.ZIP   ", " | LAST.TXT    "};
  for (std::size_t cut = 200; cut < whole.size(); cut += 173) {
    const std::string bytes = whole.substr(0, cut);
    const WalkRun plain = listBytes(bytes, openingNested(false));
    for (const std::string& row : rowsBelow(plain.listing, "C:\\D\\A.ZIP", kNameWidth))
      EXPECT_EQ(outerRows.count(row), 1u) << "cut at " << cut << ": " << row;
    EXPECT_NE(plain.messages, "") << "cut at " << cut;
    // Inside an image, the same file is held in memory and read as it is on disk.
    const WalkRun onDisk = listBytes(bytes);
    const WalkRun inImage =
        listBytes(writeArchive(FixtureFormat::iso9660, {memberHolding("CUT.ZIP", bytes, kDay)}));
    EXPECT_EQ(rowsBelow(onDisk.listing, "C:\\D\\A.ZIP", kNameWidth),
              rowsBelow(inImage.listing, "C:\\D\\A.ZIP\\CUT.ZIP", kNameWidth))
        << "cut at " << cut << "\n"
        << onDisk.listing << inImage.listing;
    // And with the same warnings, naming the ZIP where it lies.
    EXPECT_EQ(withoutPart(inImage.messages, "/CUT.ZIP"), onDisk.messages) << "cut at " << cut;
  }
  EXPECT_TRUE(checked(whole).fits);
  const WalkRun run = listBytes(whole, openingNested(false));
  EXPECT_EQ(run.messages, "");
  EXPECT_EQ(rowsBelow(run.listing, "C:\\D\\A.ZIP", kNameWidth).size(), 3u);
}

// The end record's fields: the members on this disk at 8, in all at 10, the directory's size
// at 12 and its offset at 16.
std::string withEndField(std::string bytes, std::size_t at, std::size_t length,
                         std::uint64_t value) {
  const std::size_t record = bytes.rfind("PK\x05\x06");
  for (std::size_t i = 0; i < length; ++i)
    bytes[record + at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

TEST(ZipEndRecord, ADamagedEndRecordIsReportedAndTheMembersListedByTheirLocalHeaders) {
  const std::string whole = zipHoldingAStoredZip();
  const std::size_t directory = whole.find("PK\x01\x02");
  // Without a ZIP inside, whose end record would be found.
  std::string plain = whole;
  for (std::size_t at = plain.find("PK\x05\x06"); at < plain.rfind("PK\x05\x06");
       at = plain.find("PK\x05\x06", at + 1))
    plain[at + 3] = 'x';
  const struct {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"a claimed count of 65,535", withEndField(withEndField(whole, 8, 2, 0xFFFF), 10, 2, 0xFFFF),
       "its end record claims 65535 members or a directory past 4 GiB, and there is no ZIP64 "
       "record to hold them"},
      {"more members than the directory holds", withEndField(whole, 10, 2, 900),
       "its end record claims 900 members, more than its central directory can hold"},
      {"the directory's offset moved", withEndField(whole, 16, 4, directory - 100),
       "its end record does not point at its central directory: it may be cut short, and the "
       "record found be a member's"},
      {"no end record", plain.substr(0, plain.size() - 22),
       "it has no end record: it may be cut short"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checked(c.bytes).why, c.why) << c.what;
    const WalkRun run = listBytes(c.bytes, openingNested(false));
    EXPECT_EQ(run.outcome, ArchiveOutcome::listed) << c.what << ": " << run.why;
    EXPECT_EQ(rowsBelow(run.listing, "C:\\D\\A.ZIP", kNameWidth).size(), 3u) << c.what << "\n"
                                                                             << run.listing;
    EXPECT_EQ(
        run.messages,
        std::string("morvantic-list: listed by its local headers '/d/A.ZIP': ") + c.why + "\n")
        << c.what;
    // Inside a tar, listed as on disk (with -a, both), with the warnings that name it there.
    const WalkRun onDisk = listBytes(c.bytes);
    const WalkRun nested =
        listBytes(writeArchive(FixtureFormat::tarGz, {memberHolding("IN.ZIP", c.bytes, kDay)}));
    EXPECT_EQ(rowsBelow(nested.listing, "C:\\D\\A.ZIP\\IN.ZIP", kNameWidth),
              rowsBelow(onDisk.listing, "C:\\D\\A.ZIP", kNameWidth))
        << c.what << "\n"
        << nested.listing;
    EXPECT_EQ(withoutPart(nested.messages, "/IN.ZIP"), onDisk.messages) << c.what;
  }
}

TEST(ZipEndRecord, ARealZip64ArchiveFitsAndIsListedWhole) {
  std::vector<FixtureMember> members;
  for (int i = 0; i < 65536; ++i) members.emplace_back("F" + std::to_string(i), 0, kDay);
  const std::string bytes = writeArchive(FixtureFormat::zip, members);
  ASSERT_NE(bytes.find("PK\x06\x06"), std::string::npos) << "the writer made no ZIP64 record";
  EXPECT_TRUE(checked(bytes).fits) << checked(bytes).why;
  const WalkRun run = listBytes(bytes, openingNested(false));
  EXPECT_EQ(run.messages, "");
  EXPECT_NE(run.listing.find("    65536 file(s)          0 bytes"), std::string::npos);
}

}  // namespace
}  // namespace morvantic::list
