/*
 * Writes a small ZIP of three members, once stored and once deflated, and reads the first bytes of
 * its members back. The end record leads to the table, and a table entry to the member's bytes.
 * All of these steps read through one DiskSource, so the descriptor stays open until the last case
 * is done.
 */
#include "list/zip_member_start.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "list/archive_fixtures.h"
#include "list/disk_source.h"
#include "list/zip_end_record.h"
#include "list/zip_table.h"

namespace morvantic::list {
namespace {

TEST(ZipMemberStart, GivesTheFirstBytesOfStoredAndDeflatedMembersAsTheyHoldThem) {
  const std::string text = generatedData(70000);
  const std::string shortText = "just a few bytes\r\n";
  for (const char* options : {"zip:compression=store", "zip:compression=deflate"}) {
    std::vector<FixtureMember> members = {
        {"EMPTY.TXT", 0, 700'000'000}, {"SHORT.TXT", 0, 700'000'000}, {"LONG.TXT", 0, 700'000'000}};
    members[1].data = shortText;
    members[2].data = text;
    const int descriptor = memoryFile(writeArchive(FixtureFormat::zip, members, options));
    DiskSource disk(descriptor);
    const ZipEndCheck end = checkZipEnd(disk, disk.fileSize());
    const std::vector<ZipTableEntry> table = readZipTable(disk, end);
    ASSERT_EQ(table.size(), 3u) << options;
    // One reader serves all the cases, going from member 2 back to member 1, so an answer must not
    // depend on those before it.
    ZipMemberStart starts(disk);
    const struct {
      std::size_t member;
      std::size_t length;
      std::string expected;
    } cases[] = {
        {0, 512, ""},
        {1, 512, shortText},
        {2, 512, text.substr(0, 512)},
        {2, 32774, text.substr(0, 32774)},
        {1, 4, shortText.substr(0, 4)},
    };
    for (const auto& c : cases) {
      // The length is an upper bound: SHORT.TXT has 18 bytes, so 512 gives 18 and 4 gives "just".
      const std::optional<std::string_view> first = starts.firstBytes(table[c.member], c.length);
      ASSERT_TRUE(first) << options << " " << c.member;
      EXPECT_EQ(*first, c.expected) << options << " " << c.member << " " << c.length;
    }
    ::close(descriptor);
  }
}

}  // namespace
}  // namespace morvantic::list
