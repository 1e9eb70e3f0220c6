#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "list/archive_walk_harness.h"
#include "list/damaged_archives.h"

namespace morvantic::list {
namespace {

// Archives whose first member cannot be read, or read only in part, followed by a good member
// `second` of 11 bytes. What libarchive can recover from (a warning, or a failed header with
// the next one readable) costs that member alone: the archive is listed on, its central
// directory is not taken for broken, and a warning names it.

const std::time_t kNewYear = utc(1993, 1, 1);
const std::string kFirstData(64, 'f');

RawZipMember zipFirst(std::uint16_t method) {
  RawZipMember member{"first", kFirstData};
  member.method = method;
  return member;
}

std::string zipWithSecond(RawZipMember first) {
  return rawZip({std::move(first), RawZipMember{"second", "hello world"}});
}

RawZipMember zipFirstWith(std::uint16_t flags, std::optional<std::uint32_t> crc,
                          std::optional<std::uint32_t> localCrc = std::nullopt) {
  RawZipMember member = zipFirst(0);
  member.flags = flags;
  member.crc = crc;
  member.localCrc = localCrc;
  return member;
}

// A symbolic link whose target is stored compressed, by a method libarchive cannot decode.
RawZipMember zipLink(std::uint16_t method) {
  RawZipMember member{"link", "\xff\xfe\xfd target"};
  member.method = method;
  member.mode = 0120777;
  return member;
}

RawZipMember zipBrokenLocalHeader() {
  RawZipMember member = zipFirst(0);
  member.brokenLocalHeader = true;
  return member;
}

RawLhaMember lhaFirst(const char* method, std::string data, std::int64_t size = -1) {
  RawLhaMember member{"first", std::move(data), method};
  member.size = size;
  return member;
}

// A symbolic link whose name holds no target ("name|target"), which libarchive fails.
RawLhaMember lhaLinkWithoutTarget(int level) {
  RawLhaMember member{"link", ""};
  member.level = level;
  member.mode = 0120777;
  return member;
}

std::string lhaWithSecond(RawLhaMember first) {
  const int level = first.level;
  RawLhaMember second{"second", "hello world"};
  second.level = level;
  return rawLha({std::move(first), second}, kNewYear);
}

RawLhaMember lhaFirstWith(std::optional<std::uint16_t> crc, bool badHeaderSum) {
  RawLhaMember member = lhaFirst("-lh0-", kFirstData);
  member.crc = crc;
  member.badHeaderSum = badHeaderSum;
  return member;
}

using Rows = std::vector<std::string>;
// Each warning line starts with one of its forms ('|' between them; libarchive 3.6 and 3.7
// part ways on some), with '@' for the archive as warnings name it.
using Warnings = std::vector<std::string>;

const Rows kBoth = {rowStart("FIRST", 64), rowStart("SECOND", 11)};
const Rows kSecond = {rowStart("SECOND", 11)};

struct RecoveryCase {
  const char* what;
  std::string bytes;
  Rows rowsOnDisk;
  Warnings listed;  // on disk
  Warnings opened;  // on disk, with -a
  // Inside a tar.gz, with -a, read as a stream (a ZIP too large to be held in memory, which is
  // read as on disk); empty: not tried there.
  Rows rowsNested;
  Warnings openedNested;  // the same
  ArchiveOutcome outcome = ArchiveOutcome::listed;
};

const std::string kCannotReadFirst = "cannot read '@/first': ";

std::vector<RecoveryCase> recoveryCases() {
  return {
      {"ZIP deflate64",
       zipWithSecond(zipFirst(9)),
       kBoth,
       {},
       {kCannotReadFirst},
       kBoth,
       {kCannotReadFirst}},
      {"ZIP AES method",
       zipWithSecond(zipFirst(99)),
       kBoth,
       {},
       {kCannotReadFirst},
       kBoth,
       {kCannotReadFirst}},
      {"ZIP bzip2 of no bzip2",
       zipWithSecond(zipFirst(12)),
       kBoth,
       {},
       {kCannotReadFirst},
       kBoth,
       {kCannotReadFirst}},
      {"ZIP encrypted",
       zipWithSecond(zipFirstWith(1, std::nullopt)),
       kBoth,
       {},
       {"not looked into '@': 1 encrypted member(s)"},
       kBoth,
       {"not looked into '@': 1 encrypted member(s)"}},
      // On disk a stored member's first bytes come from the ZIP itself: its CRC is not looked
      // at. Read as a stream, libarchive reads it: 3.6 warns at its end, 3.7 fails the read.
      {"ZIP bad CRC",
       zipWithSecond(zipFirstWith(0, 0x12345678)),
       kBoth,
       {},
       {},
       kBoth,
       {"read with a warning '@': ZIP bad CRC|cannot read '@/first': ZIP bad CRC"}},
      // The local header's CRC is not the central directory's: a warning with the header.
      {"ZIP local CRC not the directory's",
       zipWithSecond(zipFirstWith(0, std::nullopt, 0x12345678)),
       kBoth,
       {"read with a warning '@': Inconsistent CRC32"},
       {"read with a warning '@': Inconsistent CRC32"},
       kBoth,
       {"read with a warning '@': ZIP bad CRC|cannot read '@/first': ZIP bad CRC"}},
      // The directory says it is a link, whose target libarchive reads with the header and
      // cannot decompress: the header fails, the next one is read. A stream has no directory:
      // there the link is a file of its stored size.
      {"ZIP link of deflate64",
       zipWithSecond(zipLink(9)),
       kSecond,
       {"left out '@/link': "},
       {"left out '@/link': "},
       {rowStart("LINK", 10), rowStart("SECOND", 11)},
       {"cannot read '@/link': "}},
      {"ZIP link of bzip2 of no bzip2",
       zipWithSecond(zipLink(12)),
       kSecond,
       {"left out '@/link': "},
       {"left out '@/link': "},
       {rowStart("LINK", 10), rowStart("SECOND", 11)},
       {"cannot read '@/link': "}},
      // libarchive cannot go past a local header that is none, as it cannot find the next one.
      {"ZIP broken first local header",
       zipWithSecond(zipBrokenLocalHeader()),
       {},
       {},
       {},
       {},
       {},
       ArchiveOutcome::unreadable},
      {"LHA level 0 link without target",
       lhaWithSecond(lhaLinkWithoutTarget(0)),
       kSecond,
       {"left out a member of '@': "},
       {"left out a member of '@': "},
       kSecond,
       {"left out a member of '@': "}},
      {"LHA level 2 link without target",
       lhaWithSecond(lhaLinkWithoutTarget(2)),
       kSecond,
       {"left out a member of '@': "},
       {"left out a member of '@': "},
       kSecond,
       {"left out a member of '@': "}},
      {"LHA -lh1-",
       lhaWithSecond(lhaFirst("-lh1-", std::string(20, '\0'), 64)),
       kBoth,
       {},
       {"read with a warning '@': Unsupported lzh compression method -lh1-"},
       kBoth,
       {"read with a warning '@': Unsupported lzh compression method -lh1-"}},
      {"LHA -lh5- of no lh5",
       lhaWithSecond(lhaFirst("-lh5-", std::string(40, '\xff'), 64)),
       kBoth,
       {},
       {kCannotReadFirst},
       kBoth,
       {kCannotReadFirst}},
      {"LHA bad CRC",
       lhaWithSecond(lhaFirstWith(0x1234, false)),
       kBoth,
       {},
       {"read with a warning '@': LHa data CRC error"},
       kBoth,
       {"read with a warning '@': LHa data CRC error"}},
      // A header sum that does not match ends the archive for libarchive.
      {"LHA bad header sum",
       lhaWithSecond(lhaFirstWith(std::nullopt, true)),
       {},
       {},
       {},
       {},
       {},
       ArchiveOutcome::unreadable},
  };
}

Rows rowsOf(const WalkRun& run) {
  Rows rows;
  for (const std::string& line : headingsAndRows(run.listing))
    if (line.rfind("Directory of ", 0) != 0) rows.push_back(line.substr(0, 22));
  return rows;
}

std::string named(std::string form, const std::string& host) {
  for (std::size_t at = form.find('@'); at != std::string::npos; at = form.find('@', at))
    form.replace(at, 1, host);
  return form;
}

void expectWarnings(const WalkRun& run, const Warnings& expected, const std::string& host) {
  std::vector<std::string> got;
  for (std::size_t start = 0; start < run.messages.size();) {
    const std::size_t end = run.messages.find('\n', start);
    got.push_back(run.messages.substr(start, end - start));
    start = end == std::string::npos ? run.messages.size() : end + 1;
  }
  ASSERT_EQ(got.size(), expected.size()) << run.messages;
  for (std::size_t i = 0; i < got.size(); ++i) {
    bool matched = false;
    std::string forms = expected[i];
    for (std::size_t start = 0; start <= forms.size();) {
      const std::size_t bar = std::min(forms.find('|', start), forms.size());
      const std::string form = "morvantic-list: " + named(forms.substr(start, bar - start), host);
      matched = matched || got[i].rfind(form, 0) == 0;
      start = bar + 1;
    }
    EXPECT_TRUE(matched) << got[i] << "\nexpected " << named(expected[i], host);
  }
}

TEST(ArchiveRecovery, AFirstMemberThatFailsCostsOnlyItself) {
  for (const RecoveryCase& test : recoveryCases()) {
    SCOPED_TRACE(test.what);
    const WalkRun listed = listBytes(test.bytes, openingNested(false));
    EXPECT_EQ(listed.outcome, test.outcome) << listed.why;
    EXPECT_EQ(rowsOf(listed), test.rowsOnDisk) << listed.listing;
    expectWarnings(listed, test.listed, "/d/A.ZIP");
    const WalkRun opened = listBytes(test.bytes);
    EXPECT_EQ(opened.outcome, test.outcome) << opened.why;
    EXPECT_EQ(rowsOf(opened), test.rowsOnDisk) << opened.listing;
    expectWarnings(opened, test.opened, "/d/A.ZIP");
    if (test.outcome == ArchiveOutcome::unreadable) {
      EXPECT_NE(listed.why, "");
      EXPECT_EQ(listed.why.find("Unrecognized"), std::string::npos) << listed.why;
    }
    if (test.rowsNested.empty()) continue;
    const std::string inTar =
        writeArchive(FixtureFormat::tarGz, {memberHolding("IN.ARC", test.bytes, kNewYear)});
    ArchiveSettings streaming = openingNested();
    streaming.mostHeldInMemory = 16;
    const WalkRun streamed = listBytes(inTar, streaming);
    EXPECT_EQ(rowsOf(streamed), test.rowsNested) << streamed.listing;
    expectWarnings(streamed, test.openedNested, "/d/A.ZIP/IN.ARC");
    // A ZIP that can be held in memory is read there as on disk.
    const bool held = test.bytes.rfind("PK\x03\x04", 0) == 0;
    const WalkRun nested = listBytes(inTar);
    EXPECT_EQ(rowsOf(nested), held ? test.rowsOnDisk : test.rowsNested) << nested.listing;
    expectWarnings(nested, held ? test.opened : test.openedNested, "/d/A.ZIP/IN.ARC");
  }
}

// An archive whose every header fails is none: nothing is written, and with -a inside another
// archive it keeps its row.
TEST(ArchiveRecovery, AnArchiveOfOnlyFailedHeadersIsNone) {
  const std::string bytes = rawLha({lhaLinkWithoutTarget(0)}, kNewYear);
  const WalkRun onDisk = listBytes(bytes);
  EXPECT_EQ(onDisk.outcome, ArchiveOutcome::unreadable);
  EXPECT_EQ(onDisk.listing, "");
  const WalkRun nested =
      listBytes(writeArchive(FixtureFormat::tarGz, {memberHolding("IN.ARC", bytes, kNewYear)}));
  EXPECT_EQ(rowsOf(nested), Rows{rowStart("IN.ARC", bytes.size())}) << nested.listing;
}

}  // namespace
}  // namespace morvantic::list
