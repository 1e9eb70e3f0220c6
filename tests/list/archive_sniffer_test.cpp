/*
 * Checks how a file is classed from its first bytes alone, and whether a program's start holds an
 * archive signature. Hand-made byte strings pin the verdict for each signature and for near
 * misses. Archives from the shared fixture writer then go through the two-step protocol a caller
 * follows: sniff a short start, and sniff a longer one if the verdict is needsMore.
 */
#include "list/archive_sniffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "list/archive_fixtures.h"

namespace morvantic::list {
namespace {

// A tar header of the old format, without magic: its check sum alone makes it one.
std::string oldTarHeader() {
  std::string header(512, '\0');
  header.replace(0, 8, "NOTE.TXT");
  header.replace(100, 7, "0000644");
  header.replace(124, 11, "00000000012");
  // The sum is taken with its own field read as eight spaces, so they must be in place before the
  // loop runs.
  header.replace(148, 8, "        ");
  unsigned sum = 0;
  for (const char c : header) sum += static_cast<unsigned char>(c);
  char field[8];
  std::snprintf(field, sizeof field, "%06o", sum);
  // Six octal digits and a NUL replace seven of the spaces; the eighth stays.
  header.replace(148, 7, std::string(field, 6) + '\0');
  return header;
}

std::string discImageStart(const std::string& signature) {
  std::string bytes(kDiscImageSniffed, '\0');
  // An ISO 9660 volume descriptor starts at sector 16 (16 * 2048 = 32768) with a type byte, so its
  // identifier is at 32769. Five bytes must be passed to keep the length at kDiscImageSniffed.
  bytes.replace(32769, 5, signature);
  return bytes;
}

TEST(ArchiveSniffer, FirstBytesSayWhetherAReaderIsToTryThem) {
  const std::string text(kSniffedBytes, 'x');
  std::string badTar = oldTarHeader();
  // 'N' to 'M' lowers the real sum by one while the stored sum stays.
  badTar[0] = 'M';
  const struct {
    const char* what;
    // A bare literal ends at its first NUL, so the binary cpio case is two bytes long; cases that
    // must keep a NUL give their length.
    std::string bytes;
    // False when more of the file follows, which is what allows needsMore as an answer.
    bool whole;
    Sniffed sniffed;
  } cases[] = {
      {"a 7z signature", std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8), true, Sniffed::sevenZip},
      {"a 7z signature cut short", std::string("7z\xBC\xAF\x27", 5), true, Sniffed::noArchive},
      {"a program file", "MZ\x90\x00", true, Sniffed::program},
      {"a ZIP", "PK\x03\x04", true, Sniffed::maybeArchive},
      {"a gzip stream", "\x1F\x8B\x08\x00", true, Sniffed::maybeArchive},
      {"an xz stream",
       std::string("\xFD"
                   "7zXZ\x00",
                   6),
       true, Sniffed::maybeArchive},
      {"an LHA header", "\x24\x1A-lh5-", true, Sniffed::maybeArchive},
      {"binary cpio", "\xC7\x71\x00\x00", true, Sniffed::maybeArchive},
      {"a raw lzma stream", std::string("\x5D\x00\x00\x80\x00", 5), true, Sniffed::maybeArchive},
      {"an old tar header", oldTarHeader(), true, Sniffed::maybeArchive},
      {"a tar header whose sum is wrong", badTar, true, Sniffed::noArchive},
      {"a ustar header", std::string(257, ' ') + "ustar" + std::string(250, ' '), true,
       Sniffed::maybeArchive},
      {"a short text", "hello, world\r\n", true, Sniffed::noArchive},
      {"nothing", "", true, Sniffed::noArchive},
      {"the start of a longer text", text, false, Sniffed::needsMore},
      {"a disc image's volume descriptor", discImageStart("CD001"), false, Sniffed::maybeArchive},
      {"zeros as long as a disc image's start", discImageStart(std::string(5, '\0')), false,
       Sniffed::noArchive},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff(c.bytes, c.whole), c.sniffed) << c.what;
}

TEST(ArchiveSniffer, EveryArchiveTheFixturesWriteIsOneToTheSniffer) {
  const std::vector<FixtureMember> members = {{"A.TXT", 3000, 700'000'000}};
  for (const FixtureFormat format :
       {FixtureFormat::zip, FixtureFormat::sevenZip, FixtureFormat::iso9660, FixtureFormat::tarGz,
        FixtureFormat::cpio, FixtureFormat::tarBz2}) {
    const std::string bytes = writeArchive(format, members);
    Sniffed sniffed = sniff(std::string_view(bytes).substr(0, kSniffedBytes), false);
    if (sniffed == Sniffed::needsMore)
      sniffed = sniff(std::string_view(bytes).substr(0, kDiscImageSniffed), true);
    EXPECT_NE(sniffed, Sniffed::noArchive) << nameOf(format);
  }
}

TEST(ArchiveSniffer, AProgramCarriesAnArchiveWhereASignatureLiesInItsScannedStart) {
  // 4096 bytes, so the signatures appended below begin at offset 4096.
  const std::string stub = "MZ" + std::string(4094, '\x90');
  EXPECT_FALSE(programCarriesArchive(stub));
  EXPECT_TRUE(programCarriesArchive(stub + "PK\x03\x04"));
  EXPECT_TRUE(programCarriesArchive(stub + std::string("7z\xBC\xAF\x27\x1C", 6)));
  // Past the scanned start a signature is no longer looked for.
  EXPECT_FALSE(programCarriesArchive(std::string(kSelfExtractorScan, 'x') + "PK\x03\x04"));
}

}  // namespace
}  // namespace morvantic::list
