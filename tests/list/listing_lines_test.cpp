/*
 * Checks the text lines a disk listing is made of (file rows, headings, folder paths, counts)
 * against fixed strings and against the analysis that later reads them. Most checks build a line,
 * strip its line end and compare it; file rows are then decoded to prove that date, size and GIF
 * mark survive the trip, while headings, counts and blank lines must decode as no file. The
 * analysis finds month and year by column, so the exact spacing matters as much as the words.
 */
#include "list/listing_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/gif_filter.h"
#include "analysis/line_fields.h"
#include "support/failure_code.h"

namespace morvantic::list {
namespace {

// The expectation only records a failure and the function goes on, so a line with a wrong ending
// still loses its last two characters. For a line shorter than two, the subtraction wraps to a
// huge count and substr returns the line whole.
std::string withoutLineEnd(const std::string& line) {
  EXPECT_TRUE(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) << line;
  return line.substr(0, line.size() - 2);
}

// What the analysis makes of a line that must be no file: it must neither fail nor count it.
::testing::AssertionResult readAsNoFile(const std::string& line) {
  LineFields fields;
  // The code is tested before the fields are: if decoding fails, the assignment never happens and
  // the fields would say nothing about the line.
  const int failure = failureCodeOf([&] { fields = decodeLineFields(line); });
  if (failure != 0)
    return ::testing::AssertionFailure() << "fails with " << failure << ": " << line;
  if (isAccepted(fields))
    return ::testing::AssertionFailure()
           << "counted as " << fields.month << "/" << fields.year << ": " << line;
  return ::testing::AssertionSuccess();
}

TEST(ListingFileRow, WritesTheColumnsOfARealListingWithAPointInTheName) {
  // The size ends in column 22, month, day and year start in columns 24, 27 and 30. Spaces and all
  // points but the last drop out of a name before its stem is cut to eight characters and its
  // extension to three: archive.tar.gz gives ARCHIVETAR, then ARCHIVET.GZ. Hour 0 prints as 12
  // with a, hour 12 as 12 with p.
  const struct {
    const char* hostName;
    std::int64_t size;
    RowDate date;
    const char* row;
  } cases[] = {
      {"readme.txt", 0, {1990, 1, 5, 9, 0}, "README.TXT           0 01-05-90   9:00a"},
      {"filelisting.txt", 511, {1991, 2, 28, 0, 5}, "FILELIST.TXT       511 02-28-91  12:05a"},
      {"archive.tar.gz", 512, {1992, 12, 31, 12, 0}, "ARCHIVET.GZ        512 12-31-92  12:00p"},
      {"my photo.gif", 1536, {1993, 7, 4, 23, 59}, "MYPHOTO.GIF       1536 07-04-93  11:59p"},
      {"SCAN.GIF", 33553919, {1989, 10, 1, 13, 7}, "SCAN.GIF      33553919 10-01-89   1:07p"},
      {"noextensionlong", 7, {2000, 1, 1, 0, 0}, "NOEXTENS             7 01-01-00  12:00a"},
      {"Makefile", 99, {2026, 3, 9, 10, 30}, "MAKEFILE            99 03-09-26  10:30a"},
      {".profile", 1, {1994, 6, 15, 11, 59}, ".PRO                 1 06-15-94  11:59a"},
      // A carriage return or a Ctrl-Z in a host name would end the line or the listing.
      {"cr\rlf\n.z\x1a", 1, {1991, 1, 1, 8, 0}, "CR_LF_.Z_            1 01-01-91   8:00a"},
  };
  for (const auto& c : cases) {
    std::string row;
    appendFileRow(row, listedName(c.hostName), c.size, c.date);
    EXPECT_EQ(withoutLineEnd(row), c.row) << c.hostName;
  }
}

TEST(ListingFileRow, ReadsBackAsItsFileWithTheGifMarkOfItsExtension) {
  // The sizes sit on rounding edges: 1536 is 1.5 K and goes to the even 2, while 33553919 is 511
  // bytes over 32767 K and stays just under the half. The name "gif" has no point, so it carries
  // no mark.
  const struct {
    const char* hostName;
    std::int64_t size;
    int year, month;
    int approxK;
    bool gif;
  } cases[] = {
      {"a", 0, 1990, 1, 0, false},
      {"picture.gif", 511, 1991, 2, 0, true},
      {"PICTURE.GIF", 512, 1992, 3, 0, true},  // 0.5 K rounds to even
      {"Long Picture Name.Gif", 1536, 1993, 12, 2, true},
      {"gif", 1537, 1993, 4, 2, false},
      {"big.dat", 33553919, 1990, 11, 32767, false},
  };
  for (const auto& c : cases) {
    std::string row;
    appendFileRow(row, listedName(c.hostName), c.size, {c.year, c.month, 15, 12, 0});
    const std::string line = withoutLineEnd(row);
    const LineFields fields = decodeLineFields(line);
    // A row holds two digits of the year, so the century cannot come back.
    EXPECT_EQ(fields.year, c.year % 100) << line;
    EXPECT_EQ(fields.month, c.month) << line;
    EXPECT_EQ(fields.size, c.size) << line;
    EXPECT_EQ(fields.approxK, c.approxK) << line;
    EXPECT_TRUE(isAccepted(fields)) << line;
    EXPECT_EQ(containsGifMark(line), c.gif) << line;
  }
}

TEST(ListingFileRow, YearsThatWouldLandInAnotherCenturysTablesAreKnown) {
  // The true cases end in 90 or 93 outside the 1900s: 2093 prints as 93, just as 1993 does. 2094
  // bounds the range from above, since 94 is not misread.
  const struct {
    int year;
    bool misread;
  } cases[] = {{1990, false}, {1993, false}, {1989, false}, {1994, false},
               {2000, false}, {2026, false}, {1890, true},  {2090, true},
               {2093, true},  {2193, true},  {2094, false}, {1, false}};
  for (const auto& c : cases) EXPECT_EQ(misreadsAsTabulatedYear(c.year), c.misread) << c.year;
}

TEST(ListingFolderName, IsTheDriveFormOfTheHostPath) {
  // Empty parts between slashes vanish. Unlike a row's name, a folder keeps its spaces, and a stem
  // beyond eight characters runs on into the extension: "cd-rom image" becomes "CD-ROM I" and
  // "MAG".
  const struct {
    const char* hostPath;
    const char* form;
  } cases[] = {
      {"/", "C:\\"},
      {"/home/me/disks", "C:\\HOME\\ME\\DISKS"},
      {"//mnt//cd-rom image/", "C:\\MNT\\CD-ROM I.MAG"},
      {"/srv/filelisting.d/x", "C:\\SRV\\FILELIST.D\\X"},
  };
  for (const auto& c : cases) EXPECT_EQ(driveFormOf(c.hostPath), c.form) << c.hostPath;
  // The root form already ends in a backslash, so no second one may be added.
  EXPECT_EQ(subfolderForm("C:\\", "disk one"), "C:\\DISK ONE");
  EXPECT_EQ(subfolderForm("C:\\A", "letters.1993"), "C:\\A\\LETTERS.199");
}

TEST(ListingFolderName, AnArchivesPartTakesTheFormOfItsRowAndItsFoldersTheirOwn) {
  const struct {
    const char* folderForm;
    const char* hostName;
    const char* form;
  } inFolder[] = {
      {"C:\\A", "games.v2.zip", "C:\\A\\GAMESV2.ZIP"},
      {"C:\\", "cd image.iso", "C:\\CDIMAGE.ISO"},
      {"C:\\A\\", "disk1.zip", "C:\\A\\DISK1.ZIP"},
  };
  for (const auto& c : inFolder)
    EXPECT_EQ(archiveFormOf(c.folderForm, c.hostName), c.form) << c.hostName;
  // With a whole host path, only the last part follows the row's rule: the folder games.v2 keeps
  // its point, the archive games.v2.zip loses its first.
  const struct {
    const char* hostPath;
    const char* form;
  } named[] = {
      {"/srv/games.v2/games.v2.zip", "C:\\SRV\\GAMES.V2\\GAMESV2.ZIP"},
      {"/games.v2.zip", "C:\\GAMESV2.ZIP"},
  };
  for (const auto& c : named) EXPECT_EQ(archiveFormOf(c.hostPath), c.form) << c.hostPath;
}

TEST(ListingHeading, KeepsThePlainFormWhereTheAnalysisReadsNoFile) {
  // Digits alone do not force a move: the path with 1993 puts "99" in columns 24-25 but "\G" in
  // columns 30-31.
  for (const char* form :
       {"C:\\", "C:\\DISKS", "C:\\DISKS\\1993\\12\\GAMES\\DOOM", "C:\\A.B\\C.D"}) {
    const std::string line = withoutLineEnd(headingLine(form));
    EXPECT_EQ(line, std::string("Directory of ") + form);
    EXPECT_TRUE(readAsNoFile(line));
  }
}

TEST(ListingHeading, MovesThePathBehindTheDateColumnsWhereItWouldReadAsAFileOrFail) {
  // Columns 24-25 and 30-31 of "Directory of C:\..." are the path's 11th and 12th, and its
  // 17th and 18th characters.
  const char* const forms[] = {
      "C:\\ABCDEF\\12\\AB\\93",  // month 12 of 93
      "C:\\ABCDEF\\-1\\AB\\01",  // a negative month counts too
      "C:\\ABCDEF\\%A",          // a type mark with no number: code 13
      "C:\\ABCDEF\\&7\\AB\\&7",  // octal numbers
      "C:\\ABCDEF\\1E\\AB\\1",   // a number with an empty exponent, and one digit
      "C:\\ABCDEF\\12\\AB\\9.",
  };
  for (const char* form : forms) {
    const std::string plain = std::string("Directory of ") + form;
    // Without this, a form that reads harmlessly in its plain place would prove nothing about the
    // move.
    EXPECT_FALSE(readAsNoFile(plain)) << "the case must exercise the move: " << plain;
    const std::string line = withoutLineEnd(headingLine(form));
    // Twelve characters and 19 spaces fill columns 1 to 31, so the path starts just past the year
    // and both date fields are blank.
    EXPECT_EQ(line, "Directory of" + std::string(19, ' ') + form);
    EXPECT_TRUE(readAsNoFile(line));
  }
}

TEST(ListingCounts, ReadAsNoFileForAnyNumbers) {
  // Here columns 24-25 hold "38" from the byte total, but 30-31 hold "by", which is no year.
  EXPECT_EQ(withoutLineEnd(countLine(10, 238279)), "       10 file(s)     238279 bytes");
  const std::uint64_t numbers[] = {0,
                                   1,
                                   9,
                                   12,
                                   99999999,
                                   1234567890,
                                   99999999999,
                                   123456789012,
                                   93129312931,
                                   12345678901,
                                   1000000000000000000};
  // Each number serves as file count and as byte total, 121 pairs, because the width of either may
  // shift which characters land in the date columns.
  for (const std::uint64_t files : numbers)
    for (const std::uint64_t bytes : numbers)
      EXPECT_TRUE(readAsNoFile(withoutLineEnd(countLine(files, bytes)))) << files << " " << bytes;
  EXPECT_TRUE(readAsNoFile(withoutLineEnd(totalHeadingLine())));
  EXPECT_TRUE(readAsNoFile(withoutLineEnd(blankLine())));
}

}  // namespace
}  // namespace morvantic::list
