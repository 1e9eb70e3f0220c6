#include "list/archive_sniffer.h"

#include <gtest/gtest.h>

#include <string>

namespace morvantic::list {
namespace {

TEST(ArchiveSniffer, FirstBytesTellA7zAndAProgramFromWhatAReaderIsToTry) {
  const struct {
    const char* what;
    std::string bytes;
    Sniffed sniffed;
  } cases[] = {
      {"a 7z signature", std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8), Sniffed::sevenZip},
      {"a 7z signature cut short", std::string("7z\xBC\xAF\x27", 5), Sniffed::maybeArchive},
      {"a program file", "MZ\x90\x00", Sniffed::program},
      {"a ZIP", "PK\x03\x04", Sniffed::maybeArchive},
      {"nothing", "", Sniffed::maybeArchive},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff(c.bytes), c.sniffed) << c.what;
}

TEST(ArchiveSniffer, AProgramCarriesAnArchiveWhereASignatureLiesInItsScannedStart) {
  const std::string stub = "MZ" + std::string(4094, '\x90');
  EXPECT_FALSE(programCarriesArchive(stub));
  EXPECT_TRUE(programCarriesArchive(stub + "PK\x03\x04"));
  EXPECT_TRUE(programCarriesArchive(stub + std::string("7z\xBC\xAF\x27\x1C", 6)));
  // Past the scanned start a signature is no longer looked for.
  EXPECT_FALSE(programCarriesArchive(std::string(kSelfExtractorScan, 'x') + "PK\x03\x04"));
}

}  // namespace
}  // namespace morvantic::list
