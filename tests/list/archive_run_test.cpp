/*
 * Runs the lister program on archive files and checks what comes out at the far end. The
 * round-trip tests take an archive whose members are known from a table, list it with
 * runListerBinary, hand the listing to the analysis program through reportOn, and compare the
 * figures of its report with those expectedFrom works out from the table. The others check
 * messages, exit status and rows for files that cannot be read or are cut short, and that a folder
 * tree and an image of it list alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "list/archive_fixtures.h"
#include "list/lister_harness.h"
#include "list/listing_lines.h"
#include "support/host_tools.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

// A member as the archive's table holds it: path, size, and the year and month of its date
// (the 15th at noon UTC, in that month in every zone).
struct TableMember {
  const char* path;
  std::int64_t size;
  int year, month;
};

// The rows sit on the edges of the report's rules. 511 bytes round to 0 K, 1536 (1.5 K) to 2 and
// 2561 to 3; 1989 and 1994 lie just outside the report's years. Without y2k.txt the table comes to
// 9 files and 4808 K, 2 of the files in other years.
const TableMember kTable[] = {
    {"README.TXT", 0, 1990, 1},
    {"filelisting.txt", 511, 1990, 6},
    {"PICTURE.GIF", 1536, 1991, 2},
    {"GAMES/DOOM.EXE", 709905, 1993, 12},
    {"GAMES/DATA/DOOM1.WAD", 4196020, 1993, 12},
    {"DOCS/letter.doc", 2560, 1992, 3},  // 2.5 K: rounds to 2
    {"DOCS/notes.txt", 2561, 1992, 3},
    {"OLD/oldtool.com", 9326, 1989, 4},
    {"new.txt", 1024, 1994, 1},
    {"y2k.txt", 2048, 2000, 1},  // reads as year 00: not counted at all
};

// std::tm counts years from 1900 and months from 0, so December 1993 goes in as 93 and 11. timegm
// reads the fields as UTC whatever the machine's time zone.
std::time_t midMonth(int year, int month) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = 15;
  time.tm_hour = 12;
  return ::timegm(&time);
}

std::vector<FixtureMember> tableMembers() {
  std::vector<FixtureMember> members;
  for (const TableMember& member : kTable)
    members.emplace_back(member.path, member.size, midMonth(member.year, member.month));
  return members;
}

// The report's figures, worked out from the table: each member's K is its size / 1024 rounded
// to the nearest whole number, halves to even; year 2000 reads as 00 and is not counted.
struct Expected {
  ReportFigures figures;
  // Files dated outside 1990 to 1993, for each of which the report is expected to have a line of
  // its own; they count in the grand total but in no month.
  std::size_t otherYears = 0;
};

template <typename Members>
Expected expectedFrom(const Members& members) {
  Expected expected;
  // All 48 months are entered with zero figures first, because the maps are compared whole and a
  // month without files must be there too.
  for (int year = 1990; year <= 1993; ++year)
    for (int month = 1; month <= 12; ++month) expected.figures.months[{year, month}] = {};
  for (const auto& member : members) {
    // Left out before the grand total, unlike the other years outside the range, which are counted
    // there.
    if (member.year == 2000) continue;
    const auto kilobytes =
        static_cast<long>(std::nearbyint(static_cast<double>(member.size) / 1024));
    ++expected.figures.grandTotal.files;
    // Rounding comes before adding: two files of 600 bytes make 2 K, where their sum of 1200 would
    // make 1.
    expected.figures.grandTotal.kilobytes += kilobytes;
    if (member.year >= 1990 && member.year <= 1993) {
      MonthFigures& month = expected.figures.months[{member.year, member.month}];
      ++month.files;
      month.kilobytes += kilobytes;
    } else {
      ++expected.otherYears;
    }
  }
  return expected;
}

// The listing has to be in the folder before the program starts, as the form's keys name it. The
// text on row 8 tells that the run went through before the report is read back.
std::string reportOn(const std::string& listing) {
  WorkingFolder folder;
  folder.write("LIST.LST", listing);
  ProgramRun run(formKeys("LIST.LST", "REPORT.TXT", "N"));
  EXPECT_EQ(run.row(8), "  Finished....");
  return folder.read("REPORT.TXT");
}

void expectRoundTrip(const std::string& what, const ListerRun& run, const Expected& expected) {
  EXPECT_EQ(run.status, 0) << what << ": " << run.err;
  const ReportFigures figures = readReport(reportOn(run.out));
  EXPECT_EQ(figures.months, expected.figures.months) << what << "\n" << run.out;
  EXPECT_EQ(figures.grandTotal, expected.figures.grandTotal) << what;
  EXPECT_EQ(figures.otherYearLines.size(), expected.otherYears) << what;
}

TEST(ArchiveRun, TheReportOnAnArchivesListingCountsExactlyItsTablesFilesAndKPerMonth) {
  TempFolder scratch;
  for (const FixtureFormat format :
       {FixtureFormat::zip, FixtureFormat::sevenZip, FixtureFormat::iso9660, FixtureFormat::tarGz,
        FixtureFormat::cpio}) {
    const std::string path =
        scratch.write(std::string("DISK.") + nameOf(format), writeArchive(format, tableMembers()));
    expectRoundTrip(nameOf(format), runListerBinary({path}, scratch.path()), expectedFrom(kTable));
  }
}

TEST(ArchiveRun, CommittedLhaAndCabArchivesRoundTripAsTheirReadmeDescribesThem) {
  // tests/data/archives/README.md: README.TXT of 7 bytes in March 1991, DOOM.EXE of 3000 bytes
  // and a one-byte name in July 1992.
  const TableMember table[] = {
      {"README.TXT", 7, 1991, 3}, {"GAMES/DOOM.EXE", 3000, 1992, 7}, {"cafe", 1, 1992, 7}};
  TempFolder scratch;
  // Both files hold the same three members, so one table serves: March 1991 gets one file of 0 K,
  // July 1992 two files and 3 K, as 3000 bytes round up and 1 byte rounds down.
  for (const char* name : {"DISKS.LZH", "DISKS.CAB"})
    expectRoundTrip(
        name,
        runListerBinary({std::string(MORVANTIC_TEST_DATA) + "/archives/" + name}, scratch.path()),
        expectedFrom(table));
}

TEST(ArchiveRun, AnImageOfZipsWithAZipInsideIsCountedByItsInnermostFilesWithArchives) {
  // The date of the nested ZIPs alone: no leaf is from May 1993, so a ZIP counted by mistake would
  // show in that month.
  const std::time_t when = midMonth(1993, 5);
  // Has to be kept in step with the members built below; the ZIPs and the image are absent because
  // with -a their contents take their place.
  const std::vector<TableMember> leaves = {{"README.TXT", 1000, 1990, 3},
                                           {"SETUP.EXE", 35921, 1993, 12},
                                           {"GAME.DOC", 2048, 1991, 4},
                                           {"PKZIP.EXE", 42166, 1992, 5},
                                           {"INNER.TXT", 5000, 1992, 5}};
  std::vector<FixtureMember> innerMost = {{"INNER.TXT", 5000, midMonth(1992, 5)}};
  innerMost[0].sizeInTable = false;
  const std::string games = writeArchive(
      FixtureFormat::zip,
      {{"SETUP.EXE", 35921, midMonth(1993, 12)},
       {"GAME.DOC", 2048, midMonth(1991, 4)},
       memberHolding("DISK2/IN.ZIP", writeArchive(FixtureFormat::zip, innerMost), when)});
  const std::string tools =
      writeArchive(FixtureFormat::zip, {{"PKZIP.EXE", 42166, midMonth(1992, 5)}});
  TempFolder scratch;
  const std::string top = scratch.at("CDS");
  std::filesystem::create_directories(top);
  const std::string image =
      writeArchive(FixtureFormat::iso9660, {{"README.TXT", 1000, midMonth(1990, 3)},
                                            memberHolding("ZIPS/GAMES.ZIP", games, when),
                                            memberHolding("ZIPS/TOOLS.ZIP", tools, when)});
  std::ofstream(top + "/CDROM.ISO", std::ios::binary) << image;
  const ListerRun run = runListerBinary({"-r", "-a", top}, scratch.path());
  expectRoundTrip("-r -a", run, expectedFrom(leaves));
  EXPECT_NE(run.out.find("Directory of "), std::string::npos);
  for (const char* container : {"CDROM.ISO ", "GAMES.ZIP ", "TOOLS.ZIP ", "IN.ZIP "})
    for (const std::string& line : crlfLinesOf(run.out))
      EXPECT_NE(line.rfind(container, 0), 0u) << "a container's row: " << line;
}

TEST(ArchiveRun, NamedFilesThatAreNoReadableArchivesAreReportedAndFoundOnesKeepTheirRows) {
  TempFolder scratch;
  const std::string text = scratch.write("NOTES.TXT", "no archive\r\n");
  const std::string gzip = scratch.write("NOTES.GZ", writeGzip("no archive\n"));
  const std::string empty = scratch.write("EMPTY.DAT", "");
  std::string sevenZip = writeArchive(FixtureFormat::sevenZip, {{"A.TXT", 10, midMonth(1991, 1)}});
  // One byte behind the six-byte 7z signature is changed, so the file still starts as a 7z but
  // cannot be read; XOR with a nonzero value is sure to change it.
  sevenZip[28] = static_cast<char>(sevenZip[28] ^ 0x55);
  const std::string corrupt = scratch.write("BROKEN.7Z", sevenZip);
  const struct {
    std::string path;
    const char* message;
  } named[] = {
      {text,
       "cannot read '%': it is neither a folder nor an archive or disc image that morvantic-list "
       "reads\n"},
      {gzip,
       "cannot read '%': it is neither a folder nor an archive or disc image that morvantic-list "
       "reads\n"},
      {empty,
       "cannot read '%': it is neither a folder nor an archive or disc image that morvantic-list "
       "reads\n"},
      {corrupt, "cannot read '%': "},
  };
  for (const auto& c : named) {
    const ListerRun run = runListerBinary({c.path}, scratch.path());
    std::string message = std::string("morvantic-list: ") + c.message;
    message.replace(message.find('%'), 1, c.path);
    EXPECT_EQ(run.status, 1) << c.path;
    // Compared as a start only, since for the broken 7z the table gives no more than the opening
    // of the message and the reason follows it.
    EXPECT_EQ(run.err.substr(0, message.size()), message) << c.path;
    EXPECT_EQ(crlfLinesOf(run.out).front(), "Total files listed:") << run.out;
  }
  // Found in a folder with -a, the same files are files: each keeps its row, without a word.
  const ListerRun found = runListerBinary({"-a", scratch.path()}, scratch.path());
  EXPECT_EQ(found.err, "");
  for (const char* row : {"NOTES.TXT ", "NOTES.GZ  ", "EMPTY.DAT ", "BROKEN.7Z "})
    EXPECT_NE(found.out.find(std::string("\r\n") + row), std::string::npos) << row << found.out;
}

// A member whose data is cut short keeps its row, with the size its header stores; the listing
// stops there with a warning. The archive is made by Info-ZIP's zip, whose headers store each
// member's size: libarchive's own writer leaves the size out of them from 3.7 on, and a member
// without one can only be left out.
TEST(ArchiveRun, AMemberCutShortIsListedWithTheSizeItsHeaderStoresAndExitsWithStatusOne) {
  TempFolder scratch;
  const std::string files = scratch.at("files");
  std::filesystem::create_directories(files);
  unsigned state = 7;
  for (const char* name : {"DISK1.DAT", "DISK2.DAT", "DISK3.DAT"}) {
    std::string data(20000, '\0');
    for (char& c : data) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
    std::ofstream(files + "/" + name, std::ios::binary) << data;
    // Set after the stream above is closed, as writing would move the time again.
    setModificationTime(files + "/" + name, midMonth(1991, 9));
  }
  // Run inside `files` so that bare names are stored. -0 stores without compressing, which fixes
  // where the members lie: the first ends a little above 20,000 bytes and the second a little
  // above 40,000, so a cut at 30,000 falls between.
  const std::optional<int> made = runTool(
      {"zip", "-X", "-q", "-0", scratch.at("WHOLE.ZIP"), "DISK1.DAT", "DISK2.DAT", "DISK3.DAT"},
      files);
  if (!made) GTEST_SKIP() << "Info-ZIP's zip is not installed";
  ASSERT_EQ(*made, 0);
  // The cut falls inside the second member's data.
  const std::string path = scratch.write("CUT.ZIP", scratch.read("WHOLE.ZIP").substr(0, 30000));
  const ListerRun run = runListerBinary({path}, scratch.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("morvantic-list: cannot read all of '" + path + "': "), std::string::npos)
      << run.err;
  for (const char* row :
       {"\r\nDISK1.DAT        20000 09-15-91", "\r\nDISK2.DAT        20000 09-15-91"})
    EXPECT_NE(run.out.find(row), std::string::npos) << row << run.out;
  // DISK3.DAT lies wholly behind the cut. The ZIP's central directory, at the end of the file, is
  // lost with it, so the rows above can come only from the members' own headers.
  EXPECT_EQ(run.out.find("DISK3.DAT"), std::string::npos) << run.out;
  EXPECT_EQ(readReport(reportOn(run.out)).grandTotal.files, 2) << run.out;
}

}  // namespace
}  // namespace morvantic::list

namespace morvantic::list {
namespace {

// The headings and row names of a listing, each heading with its start `prefix` cut off,
// sorted: what a folder tree and an image of it must both say.
std::vector<std::string> headingsAndNamesBelow(const std::string& listing,
                                               const std::string& prefix) {
  std::vector<std::string> lines;
  std::string heading;
  for (const std::string& line : crlfLinesOf(listing)) {
    // A heading that the analysis would read as a file is moved right, behind blanks.
    const std::size_t form = line.find_first_not_of(' ', 12);
    // The heading's start is tested first: on other lines `form` may be npos, at which compare
    // would throw. Looking from index 12, the blank that ends "Directory of ", finds the path
    // however far right it was moved.
    if (line.rfind("Directory of ", 0) == 0 && line.compare(form, prefix.size(), prefix) == 0) {
      heading = line.substr(form + prefix.size());
      lines.push_back(heading);
    } else if (line.size() == 39) {
      // A row is 39 characters: 22 of name and size, then 17 of date and time, which are dropped.
      // The heading goes in front so that a row still shows its folder after sorting.
      lines.push_back(heading + " | " + line.substr(0, 22));
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(ArchiveRun, AFolderTreeAndItsImageGiveTheSameHeadingsRowsAndEmptyFolders) {
  TempFolder scratch;
  const std::string tree = scratch.at("tree");
  const std::time_t when = midMonth(1993, 4);
  const std::string games = writeArchive(FixtureFormat::zip, {{"PLAY.EXE", 700, when}});
  makeFile(tree + "/DOCS/notes.txt", 300, when);
  std::filesystem::create_directories(tree + "/EMPTY");
  std::ofstream(tree + "/games.v2.zip", std::ios::binary) << games;
  const std::string image = scratch.write(
      "TREE.ISO",
      writeArchive(FixtureFormat::iso9660, {folderMember("EMPTY/", when),
                                            {"DOCS/notes.txt", 300, when},
                                            memberHolding("games.v2.zip", games, when)}));
  const ListerRun folders = runListerBinary({"-r", "-a", tree}, scratch.path());
  const ListerRun inImage = runListerBinary({"-a", image}, scratch.path());
  const std::string treeForm = driveFormOf(std::filesystem::canonical(tree).string());
  const std::string imageForm = archiveFormOf(std::filesystem::canonical(image).string());
  // EMPTY has a heading though no rows; the top has neither, holding only folders and a ZIP that
  // is opened. The name games.v2.zip loses its inner dot to fit the 8.3 form.
  const std::vector<std::string> expected = {"\\DOCS", "\\DOCS | NOTES.TXT          300", "\\EMPTY",
                                             "\\GAMESV2.ZIP",
                                             "\\GAMESV2.ZIP | PLAY.EXE           700"};
  EXPECT_EQ(headingsAndNamesBelow(folders.out, treeForm), expected) << folders.out;
  EXPECT_EQ(headingsAndNamesBelow(inImage.out, imageForm), expected) << inImage.out;
  EXPECT_EQ(folders.err, "");
  EXPECT_EQ(inImage.err, "");
}

}  // namespace
}  // namespace morvantic::list
