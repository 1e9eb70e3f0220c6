#include "analysis/listing_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/progress_indicator.h"
#include "platform/files/files.h"
#include "support/failure_code.h"
#include "support/listing_line.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace morvantic {
namespace {

// Runs a scan over a listing file in a fresh current directory, opened by a short name as the
// form would pass it, with the cursor where "Working.." and its line end leave it.
struct ScanFixture : ::testing::Test {
  WorkingFolder folder;
  TestConsole t;
  Files files;
  DateTallies tallies;
  std::vector<std::string> copied;

  int scan(const std::string& bytes, const std::string& answer = "N") {
    folder.write("LISTING.LST", bytes);
    files.openForReading("LISTING.LST", 1);
    t.console.setColours(3);
    t.console.placeCursor(9, 1, 0);
    return failureCodeOf([&] {
      scanListing(files.reader(1), t.console, answer, tallies,
                  [this](std::string_view line) { copied.emplace_back(line); });
    });
  }
};

// A scan with a listing, working folder, console and tallies of its own, for the cases of a
// table that must not see what an earlier case left behind.
struct SeparateScan {
  SeparateScan(const std::string& bytes, const std::string& answer) {
    folder.write("LISTING.LST", bytes);
    files.openForReading("LISTING.LST", 1);
    failure = failureCodeOf([&] {
      scanListing(files.reader(1), t.console, answer, tallies,
                  [this](std::string_view line) { copied.emplace_back(line); });
    });
  }
  WorkingFolder folder;
  Files files;
  TestConsole t;
  DateTallies tallies;
  std::vector<std::string> copied;
  int failure = 0;
};

TEST_F(ScanFixture, TalliesAcceptedLinesAndCopiesOtherYearsAsRead) {
  const std::string lines[] = {
      listingLine("HEADER", "", "", ""),          // too short for a year
      listingLine("A", "     2560", "12", "93"),  // December 1993, 2 K
      listingLine("B", "  1234567", "07", "92"),  // July 1992, 1206 K
      listingLine("C", "     4804", "00", "92"),  // month 0: dropped
      listingLine("D", "     4804", "03", "00"),  // year 0: dropped, not another year
      listingLine("E", "     1536", "13", "85"),  // another year, month 13
      listingLine("F", "     1024", "-1", "91"),  // a negative month counts in 1991's totals
      listingLine("G", "    -3072", "03", "90"),  // a negative size lowers the sums
      listingLine("H", "  1,024  ", "05", "94"),  // the comma ends the size: 1 byte, 0 K
      std::string(29, 'x') + "93",                // year 93, month "xx" reads 0
      "",
  };
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  bytes += listingLine("I", "     2048", "01", "99");  // a last line without CR

  ASSERT_EQ(scan(bytes), 0);

  EXPECT_EQ(tallies.year(93).monthCount[11], 1);
  EXPECT_EQ(tallies.year(93).monthK[11], 2);
  EXPECT_EQ(tallies.year(92).monthCount[6], 1);
  EXPECT_EQ(tallies.year(92).monthK[6], 1206);
  EXPECT_EQ(tallies.year(92).yearCount, 1);
  EXPECT_EQ(tallies.year(91).yearCount, 1);
  EXPECT_EQ(tallies.year(91).yearK, 1);
  for (float count : tallies.year(91).monthCount) EXPECT_EQ(count, 0);
  EXPECT_EQ(tallies.year(90).monthK[2], -3);
  EXPECT_EQ(tallies.year(90).yearK, -3);
  EXPECT_EQ(tallies.otherCount, 3);
  EXPECT_EQ(tallies.otherK, 2 + 0 + 2);
  EXPECT_EQ(copied, (std::vector<std::string>{lines[5], lines[8],
                                              listingLine("I", "     2048", "01", "99")}));
  // Each line ends with the text window reset and the cursor home.
  EXPECT_EQ(t.screen().cursor.row, 1);
  EXPECT_EQ(t.screen().cursor.column, 1);
  EXPECT_EQ(t.screen().regionBottom, 25);
}

// A month past December has no cell: the file counts in its year's totals and nowhere else,
// and no cell of any year, the other years or the totals moves.
TEST(ScanMonths, AMonthOutsideTheYearCountsInTheYearOnly) {
  for (const char* month : {"13", "14", "99", "-1", "-9"}) {
    for (const char* year : {"90", "91", "92", "93"}) {
      const SeparateScan scan(listingLine("A", "     2048", month, year), "N");
      ASSERT_EQ(scan.failure, 0);
      const DateTallies& tallies = scan.tallies;
      for (std::int16_t y = DateTallies::kFirstYear; y <= DateTallies::kLastYear; ++y) {
        const YearTally& tally = tallies.year(y);
        const bool counted = y == std::stoi(year);
        EXPECT_EQ(tally.yearCount, counted ? 1 : 0) << month << "-" << year;
        EXPECT_EQ(tally.yearK, counted ? 2 : 0) << month << "-" << year;
        for (std::size_t cell = 0; cell < 12; ++cell) {
          EXPECT_EQ(tally.monthCount[cell], 0) << month << "-" << year << " cell " << cell;
          EXPECT_EQ(tally.monthK[cell], 0) << month << "-" << year << " cell " << cell;
        }
      }
      EXPECT_EQ(tallies.otherCount, 0);
      EXPECT_EQ(tallies.otherK, 0);
      EXPECT_TRUE(scan.copied.empty());
    }
  }
}

TEST_F(ScanFixture, AnEmptyListingFailsAtTheFirstReadBelowWorking) {
  for (const std::string& bytes :
       {std::string(), std::string("\x1a") + listingLine("A", "1", "01", "92")}) {
    t.console.placeCursor(9, 1);
    folder.write("LISTING.LST", bytes);
    Files own;
    own.openForReading("LISTING.LST", 1);
    EXPECT_EQ(failureCodeOf([&] {
                scanListing(own.reader(1), t.console, "N", tallies, [](std::string_view) {});
              }),
              62);
    EXPECT_EQ(t.screen().cursor.row, 9);
    EXPECT_EQ(t.screen().cursor.column, 1);
  }
}

TEST_F(ScanFixture, AFailingFieldStopsTheScanRightAfterTheIndicator) {
  const struct {
    std::string badLine;
    int failure;
  } cases[] = {
      {listingLine("A", "      9E9", "00", "00"), 6},  // rejected by its date, decoded all the same
      {listingLine("A", "   40000%", "00", "00"), 13},
      {listingLine("A", " 33553920", "01", "92"), 6},  // ApproxK beyond 16 bits
      {listingLine("A", "     4804", "1%", "%"), 13},
  };
  for (const auto& c : cases) {
    const SeparateScan scan(listingLine("OK", "     1024", "01", "85") + "\r\n" + c.badLine +
                                "\r\n" + listingLine("LATE", "     1024", "01", "85"),
                            "N");
    EXPECT_EQ(scan.failure, c.failure) << c.badLine;
    EXPECT_EQ(scan.t.screen().cursor.row, 8) << c.badLine;
    EXPECT_EQ(scan.t.screen().cursor.column, 16) << c.badLine;
    EXPECT_EQ(scan.copied.size(), 1u) << "the lines before the failure are copied, none after";
  }
}

TEST_F(ScanFixture, AFailingCopyStopsTheScanRightAfterTheIndicator) {
  folder.write("LISTING.LST", listingLine("A", "     1024", "01", "85"));
  files.openForReading("LISTING.LST", 1);
  EXPECT_EQ(failureCodeOf([&] {
              scanListing(files.reader(1), t.console, "N", tallies,
                          [](std::string_view) { fail(61); });
            }),
            61);
  EXPECT_EQ(t.screen().cursor.row, 8);
  EXPECT_EQ(t.screen().cursor.column, 16);
}

TEST_F(ScanFixture, TheGifTestSkipsLinesWithTheCapitalsWhenAskedInEitherCase) {
  const std::string bytes = listingLine("PIC.GIF", "     1024", "01", "92") + "\r\n" +
                            listingLine("pic.gif", "     1024", "01", "92") + "\r\n" +
                            listingLine("PIC.GIFT", "     1024", "01", "85") + "\r\n" +
                            listingLine("PIC.Gif", "     1024", "01", "85") + "\r\n" +
                            // a skipped line is not even decoded
                            listingLine("BAD.GIF", "      9E9", "01", "92");
  const struct {
    const char* answer;
    int failure;
    float counted;
    std::size_t copied;
  } cases[] = {{"Y", 0, 2, 1}, {"y", 0, 2, 1}, {"N", 6, 4, 2}, {"", 6, 4, 2}};
  for (const auto& c : cases) {
    const SeparateScan scan(bytes, c.answer);
    EXPECT_EQ(scan.failure, c.failure) << c.answer;
    EXPECT_EQ(scan.tallies.year(92).yearCount + scan.tallies.otherCount, c.counted) << c.answer;
    EXPECT_EQ(scan.copied.size(), c.copied) << c.answer;
  }
}

// The points of a line are found with its CR, a window of 64 bytes at a time, and a line
// gathered over blocks is tested whole: a mark is found wherever the blocks and windows cut it.
TEST(ListingScan, TheGifMarkIsFoundWhereverABlockOrAWindowCutsTheLine) {
  const std::string gifLine = listingLine("PICTURE.GIF", "     1024", "01", "85");
  const std::string longGifLine = listingLine("PICTURE", "     1024", "01", "85") +
                                  std::string(40, ' ') + "NAMED.GIF";  // a mark past 64 bytes
  const std::string other = listingLine("OTHER", "     1024", "01", "85");
  for (const std::string& marked : {gifLine, longGifLine}) {
    std::string bytes;
    for (std::size_t lead = 0; lead < 70; ++lead)
      bytes += std::string(lead, 'x') + "\r\n" + marked + "\r\n" + other + "\r\n";
    WorkingFolder folder;
    folder.write("LISTING.LST", bytes);
    for (std::size_t blockSize : {3, 16, 37, 64, 65, 100, 4096}) {
      TestConsole t;
      DateTallies tallies;
      std::size_t copied = 0;
      LineReader listing(::open("LISTING.LST", O_RDONLY), blockSize);
      scanListing(listing, t.console, "Y", tallies, [&](std::string_view line) {
        EXPECT_EQ(line, other) << "block " << blockSize;
        ++copied;
      });
      EXPECT_EQ(copied, 70u) << "block " << blockSize;
    }
  }
}

// Lines that each had to be read from the host (a block holds one line): every such line reads
// the clock, so the indicator advances on the very line that comes more than a tenth later.
TEST_F(ScanFixture, EachLineReadFromTheHostTurnsTheIndicatorWithTheClock) {
  const std::string line = listingLine("A", "     1024", "01", "85") + "\r\n";
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += line;
  folder.write("LISTING.LST", bytes);
  LineReader listing(::open("LISTING.LST", O_RDONLY), line.size());
  t.console.setColours(3);
  std::vector<int> shown;
  scanListing(listing, t.console, "N", tallies, [&](std::string_view) {
    shown.push_back(t.screen().at(8, 15).character);
    EXPECT_EQ(t.screen().at(8, 15).foreground, 3);
    t.clock.seconds += 0.2;  // the next line is more than a tenth later
  });
  EXPECT_EQ(shown, (std::vector<int>{32, 250, 249, 111, 111, 249, 250, 32, 32, 250}));
}

// Lines from a block in memory take well under a millisecond together, so the indicator may read
// the clock only every few of them: a person sees it turn at the same moments. It is still
// written, with the cursor left after it, for every line; the character seen moves at most one
// step along the text a line; and with every line due to advance it, it never stands still for
// long (two advances may show the same character, so over twice the few lines).
TEST_F(ScanFixture, LinesFromMemoryTurnTheIndicatorWithinAFewLinesOfTheClock) {
  constexpr int kLines = 200;
  constexpr std::size_t kMostLinesUnchanged = 2 * 16;
  const std::string text(ProgressIndicator::kText, 8);
  std::string bytes;
  for (int i = 0; i < kLines; ++i) bytes += listingLine("A", "     1024", "01", "85") + "\r\n";
  folder.write("LISTING.LST", bytes);
  files.openForReading("LISTING.LST", 1);
  t.console.setColours(3);
  std::size_t place = 0;  // where in the text the character seen stands
  std::size_t line = 0;
  std::vector<std::size_t> changes;  // the lines on which the character seen changed
  scanListing(files.reader(1), t.console, "N", tallies, [&](std::string_view) {
    ++line;
    const char shown = static_cast<char>(t.screen().at(8, 15).character);
    EXPECT_EQ(t.screen().cursor, (Cursor{8, 16, true, 6, 7}));
    if (shown != text[place]) {
      do place = (place + 1) % 8;
      while (text[place] == text[(place + 7) % 8]);
      EXPECT_EQ(shown, text[place]) << "more than one step, line " << line;
      changes.push_back(line);
    }
    t.clock.seconds += 0.2;  // every line is due to advance the indicator
  });
  changes.push_back(kLines);
  std::size_t previous = 0;
  for (std::size_t change : changes) {
    EXPECT_LE(change - previous, kMostLinesUnchanged) << "unchanged up to line " << change;
    previous = change;
  }
}

// The expected tallies of a well-formed listing, found from its date columns alone.
DateTallies talliesByDateColumns(const std::string& path) {
  DateTallies expected;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line, '\r')) {
    if (!line.empty() && line[0] == '\n') line.erase(0, 1);
    if (line.size() < 31 || line[25] != '-' || line[28] != '-' || !std::isdigit(line[23]) ||
        !std::isdigit(line[29]))
      continue;
    const int month = std::stoi(line.substr(23, 2));
    const int year = std::stoi(line.substr(29, 2));
    const std::string size = line.substr(14, 9);
    const long bytes = size.find_first_of("0123456789") == std::string::npos ? 0 : std::stol(size);
    // Halves go to the even neighbour: 107008 bytes (104.5 K) in listing_real1.lst give 104.
    long k = bytes / 1024;
    const long rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && k % 2 == 1)) ++k;
    if (year >= 90 && year <= 93)
      expected.tallyYear(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                         static_cast<std::int16_t>(k));
    else
      expected.tallyOther(static_cast<std::int16_t>(k));
  }
  return expected;
}

TEST_F(ScanFixture, RealListingsTallyEveryDatedLine) {
  for (const char* name : {"listing_real1.lst", "listing_real4.lst"}) {
    const std::string path = std::string(MORVANTIC_TEST_DATA) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const SeparateScan scan(bytes, "N");
    ASSERT_EQ(scan.failure, 0) << name;
    const DateTallies& scanned = scan.tallies;
    const DateTallies expected = talliesByDateColumns(path);
    for (std::int16_t year = 90; year <= 93; ++year) {
      EXPECT_EQ(scanned.year(year).monthCount, expected.year(year).monthCount)
          << name << " " << year;
      EXPECT_EQ(scanned.year(year).monthK, expected.year(year).monthK) << name << " " << year;
      EXPECT_EQ(scanned.year(year).yearCount, expected.year(year).yearCount) << name << " " << year;
    }
    EXPECT_EQ(scanned.otherCount, expected.otherCount) << name;
    EXPECT_EQ(scanned.otherK, expected.otherK) << name;
    EXPECT_EQ(scan.copied.size(), static_cast<std::size_t>(expected.otherCount)) << name;
  }
}

}  // namespace
}  // namespace morvantic
