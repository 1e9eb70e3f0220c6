#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/line_fields.h"
#include "list/lister_harness.h"
#include "platform/files/file_names.h"
#include "platform/files/host_names.h"
#include "support/failing_output.h"
#include "support/failure_code.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

// A slash in the path puts the file in a subfolder, which makeFile creates on the way.
struct TreeFile {
  const char* path;  // below the tree's top
  std::int64_t size;
  int year, month;  // 0: the current year and month
};

// Every kind of name, size and date the listing must carry through to the report.
const TreeFile kTree[] = {
    {"readme.txt", 0, 1990, 1},
    {"filelisting.txt", 511, 1990, 6},  // a long name
    {"Picture.gif", 512, 1991, 2},      // lower case
    {"LOGO.GIF", 1536, 1991, 2},
    {"archive.tar.gz", 33553919, 1992, 12},  // the largest size a row can hold
    {"my letter.doc", 1536, 1993, 7},
    {"disk 1/notes.TXT", 4096, 1992, 3},
    {"disk 1/12-1993/setup.exe", 35921, 1993, 12},
    {"disk 1/12-1993/deep/er/scan.gif", 120345, 1990, 6},
    {"old/oldtool.com", 9326, 1989, 4},
    {"old/future.txt", 1024, 1994, 1},
    {"old/y2k.txt", 2048, 2000, 1},  // reads as year 00: not counted at all
    {"old/today.txt", 3000, 0, 0},
    // Names with several points, long types, no point, blanks, letters beyond ASCII, control
    // bytes and bytes that are no UTF-8: the GIF question must leave out exactly the files
    // whose names end in ".gif".
    {"holiday.2020.gif", 2048, 1990, 3},
    {"logo.min.gif", 3072, 1990, 4},
    {"my.photo.GIF", 4096, 1990, 5},
    {"x.jpg.gif", 5120, 1990, 7},
    {"v1.2.gif", 6144, 1990, 8},
    {"x.GiF", 7168, 1990, 9},
    {".gif", 8192, 1990, 10},
    {"naïve.gif", 9216, 1990, 11},
    {"cr\rname.gif", 10240, 1990, 12},
    {"picture.gif.bak", 11264, 1991, 3},
    {"photo.gift", 12288, 1991, 4},
    {"notes.giffy", 13312, 1991, 5},
    {"a.gif.bak", 14336, 1991, 6},
    {"abcdefghgif", 15360, 1991, 7},
    {"gif", 16384, 1991, 8},
    {"x.gif ", 17408, 1991, 9},
    {"café.txt", 18432, 1991, 10},
    {"\x1b[2J.txt", 19456, 1991, 11},
    {"\xff\xfe.gi\x7f", 20480, 1991, 12},
};

// The year and month a test file carries, and its time.
std::pair<int, int> dateOf(const TreeFile& file, std::time_t& when) {
  // Dated files get noon on the 15th in local time, far from either end of the month.
  if (file.year != 0) {
    when = localNoon(file.year, file.month, 15);
    return {file.year, file.month};
  }
  when = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&when, &local);
  // A tm counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1};
}

bool isGifName(std::string_view path) {
  // path::extension() would not do here: for ".gif" it gives nothing, since a leading point starts
  // no extension.
  const std::string name = std::filesystem::path(path).filename().string();
  // The length test comes first because substr would throw if size() - 4 wrapped below zero.
  // ".gif" just passes with four characters and "gif" fails with three. "x.gif " fails because its
  // last four characters are "gif" and a blank.
  return name.size() >= 4 && sameButForCase(name.substr(name.size() - 4), ".gif");
}

// The report's figures, worked out from the tree: each file's K is its size / 1024 rounded to
// the nearest whole number, halves to even; the GIF files are those whose names end in ".gif".
ReportFigures expectedFigures(bool excludeGif) {
  ReportFigures expected;
  // Each month starts with an entry of zeros, because readReport stores one for every month row it
  // reads, and a map without a key differs from one that holds zeros under it.
  for (int year = 1990; year <= 1993; ++year)
    for (int month = 1; month <= 12; ++month) expected.months[{year, month}] = {};
  for (const TreeFile& file : kTree) {
    if (excludeGif && isGifName(file.path)) continue;
    std::time_t when = 0;
    const auto [year, month] = dateOf(file, when);
    // Skipped ahead of the totals, unlike 1989, 1994 and today's file, which miss the monthly
    // tables but do count in the grand total.
    if (year == 2000) continue;
    // In the default rounding mode nearbyint takes halves to the even neighbour: 512 bytes are 0.5
    // and give 0, 1536 are 1.5 and give 2. Rounding is done per file and then summed, so rounding
    // the sum of the bytes instead could give another total.
    const auto kilobytes = static_cast<long>(std::nearbyint(static_cast<double>(file.size) / 1024));
    ++expected.grandTotal.files;
    expected.grandTotal.kilobytes += kilobytes;
    if (year >= 1990 && year <= 1993) {
      MonthFigures& figures = expected.months[{year, month}];
      ++figures.files;
      figures.kilobytes += kilobytes;
    } else {
      // The day is taken from the time itself, since today's file need not fall on the 15th.
      std::tm local{};
      ::localtime_r(&when, &local);
      char sizeAndDate[40];
      // Ten columns of size, a blank and eight of date make the 19 characters that expectFigures
      // cuts from a copied row. For oldtool.com that is six blanks, then "9326 04-15-89".
      std::snprintf(sizeAndDate, sizeof sizeAndDate, "%10lld %02d-%02d-%02d",
                    static_cast<long long>(file.size), month, local.tm_mday, year % 100);
      expected.otherYearLines.emplace_back(sizeAndDate);
    }
  }
  std::sort(expected.otherYearLines.begin(), expected.otherYearLines.end());
  return expected;
}

// The tree of kTree, with a link to a file, a link to a folder, a named pipe and (when the lister
// can run as an ordinary user) a folder that may not be read, none of which may count.
struct TestTree {
  // A process with root's rights enters a folder whatever its mode, so the locked folder shows a
  // refusal just when the lister runs as somebody else.
  explicit TestTree(bool withLockedFolder) {
    ::chmod(scratch.path().c_str(), 0755);  // for `nobody`
    for (const TreeFile& file : kTree) {
      std::time_t when = 0;
      dateOf(file, when);
      makeFile(top + "/" + file.path, file.size, when);
    }
    // Link targets are relative and are resolved from the folder that holds the link, here the
    // top. A lister that followed them would count readme.txt and the files of "disk 1" twice.
    std::filesystem::create_symlink("readme.txt", top + "/readme.lnk");
    std::filesystem::create_directory_symlink("disk 1", top + "/disk 2");
    // Opening a pipe to read waits for a writer, so a lister that opened this one would hang.
    if (::mkfifo((top + "/pipe").c_str(), 0644) != 0) std::abort();
    if (withLockedFolder) {
      // The file has to be made first: once the mode is 0, an ordinary user can create nothing
      // inside.
      makeFile(top + "/locked/secret.txt", 1024, localNoon(1991, 5, 15));
      ::chmod((top + "/locked").c_str(), 0);
    }
  }
  // This body runs before the members are destroyed, so the folder can be entered again by the
  // time scratch goes. Without a locked folder the call fails, and that is ignored.
  ~TestTree() { ::chmod((top + "/locked").c_str(), 0755); }
  TempFolder scratch;
  // Must stay declared after scratch: members are initialised in the order of their declaration,
  // and this one asks scratch for its path.
  std::string top = scratch.at("DISKS");
};

// Runs Morvantic on the listing as a user would: the form filled in, F10, the report read.
std::string reportOn(const std::string& listing, const std::string& gifAnswer) {
  WorkingFolder folder;
  folder.write("LIST.LST", listing);
  ProgramRun run(formKeys("LIST.LST", "REPORT.TXT", gifAnswer));
  // Checked before the report is read, so that a run that stopped early shows up here and not just
  // as wrong figures.
  EXPECT_EQ(run.row(8), "  Finished....");
  return folder.read("REPORT.TXT");
}

void expectFigures(const std::string& report, const ReportFigures& expected) {
  ReportFigures figures = readReport(report);
  // The copied rows' columns 13-31: the size and the date.
  for (std::string& line : figures.otherYearLines) line = line.substr(12, 19);
  // Sorted after the cut, not before: the file names in front would put the lines in another order
  // than the expected ones, which hold size and date alone.
  std::sort(figures.otherYearLines.begin(), figures.otherYearLines.end());
  EXPECT_EQ(figures.months, expected.months) << report;
  EXPECT_EQ(figures.otherYearLines, expected.otherYearLines);
  EXPECT_EQ(figures.grandTotal, expected.grandTotal);
}

TEST(ListerRun, TheReportOnTheListingCountsExactlyTheTreesFilesPerMonth) {
  const bool locked = canBecomeOrdinaryUser();
  if (!locked)
    std::fprintf(stderr, "(no ordinary user to run as: the refused folder is left out)\n");
  // The locked folder's file is not in kTree, so counting it would show. May 1991 must have 1 file
  // and 13 K, from notes.giffy; the secret file would make that 2 files and 14 K.
  const TestTree tree(locked);
  const ListerRun run = runListerBinary({"-r", tree.top}, tree.scratch.path(), true);
  ASSERT_NE(run.status, 200);
  // A refused folder turns the status to 1 but does not end the listing: the figures below are
  // still compared in full.
  if (locked) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "morvantic-list: cannot open folder '" + tree.top + "/locked': Permission denied\n");
  } else {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
  }
  // One listing serves both runs, so the two reports differ just by the answer to the GIF
  // question.
  expectFigures(reportOn(run.out, "N"), expectedFigures(false));
  expectFigures(reportOn(run.out, "Y"), expectedFigures(true));
}

// A clone below a folder that only its owner may enter (a root's home, a `mktemp -d` folder)
// must not keep the tests from running the program as another user.
TEST(ListerRun, RunsAsAnOrdinaryUserFromBelowAFolderOnlyItsOwnerMayEnter) {
  if (!canBecomeOrdinaryUser()) GTEST_SKIP() << "cannot become an ordinary user here";
  const TempFolder scratch;
  ::chmod(scratch.path().c_str(), 0755);
  // The scratch folder above is opened to others, which leaves this one, with mode 0700, as the
  // obstacle under test.
  const std::string privateFolder = scratch.at("private");
  std::filesystem::create_directory(privateFolder);
  ::chmod(privateFolder.c_str(), 0700);
  const std::string program = privateFolder + "/morvantic-list";
  // The copy gives the program a path that leads through the private folder, whatever place the
  // build put the original in.
  std::filesystem::copy_file(MORVANTIC_LIST_BINARY, program);
  const ListerRun run = runProgramBinary(program, {"--version"}, scratch.path(), true);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("morvantic-list (Morvantic) ", 0), 0u) << run.out;
}

TEST(ListerRun, EveryLineEndsWithCarriageReturnAndLineFeedAndOnlyRowsCount) {
  const TestTree tree(false);
  const ListerRun run = runListerBinary({"--recursive", tree.top}, tree.scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // An assertion and not an expectation, because size() - 2 would wrap on a shorter output.
  ASSERT_GE(run.out.size(), 2u);
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n");
  std::size_t lineFeeds = 0, rows = 0, headings = 0;
  for (std::size_t i = 0; i < run.out.size(); ++i)
    if (run.out[i] == '\n') {
      ++lineFeeds;
      EXPECT_TRUE(i > 0 && run.out[i - 1] == '\r') << "a bare line feed at byte " << i;
    }
  for (const std::string& line : crlfLinesOf(run.out)) {
    const bool heading = line.rfind("Directory of ", 0) == 0;
    const bool noFile = heading || line.empty() || line == "Total files listed:" ||
                        line.find(" file(s) ") != std::string::npos;
    LineFields fields;
    // Headings, blank lines and counts must pass through the decoder without a failure too, since
    // the main program meets them in the same listing.
    EXPECT_EQ(failureCodeOf([&] { fields = decodeLineFields(line); }), 0) << line;
    // File rows are tested by their month and not by isAccepted, as the row dated 2000 decodes
    // with year 0.
    if (noFile)
      EXPECT_FALSE(isAccepted(fields)) << line;
    else
      EXPECT_NE(fields.month, 0) << "a file row: " << line;
    headings += heading;
    rows += !noFile;
  }
  // crlfLinesOf adds any unended rest as one more line, so equal counts show that the last line is
  // ended as well.
  EXPECT_EQ(crlfLinesOf(run.out).size(), lineFeeds);
  // Every file gives one row with a month (2000's with year 0), every folder a heading: the
  // top, "disk 1", "12-1993", "deep", "er" and "old".
  EXPECT_EQ(rows, std::size(kTree));
  EXPECT_EQ(headings, 6u);
}

TEST(ListerRun, HeadingsNameTheFoldersAsTheFormFindsThem) {
  const TestTree tree(false);
  const ListerRun run = runListerBinary({"-r", tree.top}, tree.scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> found;
  for (const std::string& line : crlfLinesOf(run.out)) {
    if (line.rfind("Directory of", 0) != 0) continue;
    // Cutting at the drive drops the words of the heading. The backslash added below makes the
    // last part read as a folder instead of a file name.
    const std::string form = line.substr(line.find("C:\\"));
    found.push_back(hostFolderOf(parseTypedName(form + "\\")));
  }
  // The empty string stands for the top. Links in the temp folder's path are resolved by
  // canonical(), and "disk 2" is missing because a link to a folder gets no heading.
  std::vector<std::string> expected;
  for (const char* folder : {"", "/disk 1", "/disk 1/12-1993", "/disk 1/12-1993/deep",
                             "/disk 1/12-1993/deep/er", "/old"})
    expected.push_back(std::filesystem::canonical(tree.top).string() + folder);
  // The expected list is written in sorted order already, so this side alone needs sorting.
  std::sort(found.begin(), found.end());
  for (std::string& folder : found)
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  EXPECT_EQ(found, expected);
}

TEST(ListerRun, FilesTooLargeForARowAreLeftOutByNameAndTheStatusSaysSo) {
  TempFolder scratch;
  const std::string top = scratch.at("BIG");
  // One byte separates the two sizes, at a rounding step: 33553919 / 1024 is 32767.499 and gives
  // 32767 K, while 33553920 / 1024 is exactly 32767.5 and would give 32768.
  makeFile(top + "/fits.dat", 33553919, localNoon(1992, 4, 15));
  makeFile(top + "/toolarge.dat", 33553920, localNoon(1992, 4, 15));
  // Ten bytes would fit any row, so the date alone keeps this file out.
  makeFile(top + "/century.dat", 10, localNoon(2091, 4, 15));
  const ListerRun run = runListerBinary({top}, scratch.path());
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> messages;
  for (std::size_t start = 0, end; (end = run.err.find('\n', start)) != std::string::npos;
       start = end + 1)
    messages.push_back(run.err.substr(start, end - start));
  std::sort(messages.begin(), messages.end());
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "morvantic-list: left out '" + top +
                    "/century.dat': dated 2091, which the analysis would count as 1991",
                "morvantic-list: left out '" + top +
                    "/toolarge.dat': 33553920 bytes, more than the 33,553,919 that a listing row "
                    "can hold"}));
  EXPECT_NE(run.out.find("FITS.DAT      33553919 04-15-92"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("TOOLARGE"), std::string::npos);
  EXPECT_EQ(run.out.find("CENTURY"), std::string::npos);
  EXPECT_NE(run.out.find("        1 file(s)   33553919 bytes\r\n"), std::string::npos);
  ReportFigures figures = readReport(reportOn(run.out, "N"));
  // The largest size that fits comes through the report undiminished, as 1 file of 32767 K.
  EXPECT_EQ(figures.grandTotal, (MonthFigures{1, 32767}));
}

TEST(ListerRun, UsageErrorsHelpAndVersionFollowTheCommandLineConventions) {
  TempFolder scratch;
  const struct {
    std::vector<std::string> arguments;
    int status;
    bool helpOnOutput;
    const char* errorStart;  // the start of standard error
  } cases[] = {
      {{"--help"}, 0, true, ""},
      {{"--bogus"},
       2,
       false,
       "morvantic-list: unknown option '--bogus'\nTry 'morvantic-list --help'"},
      {{"-x", "."}, 2, false, "morvantic-list: unknown option '-x'\n"},
      {{scratch.at("missing")}, 1, false, "morvantic-list: cannot open folder '"},
  };
  for (const auto& c : cases) {
    const ListerRun run = runListerBinary(c.arguments, scratch.path());
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.status, c.status) << shown;
    EXPECT_EQ(run.out.rfind("Usage: morvantic-list [-r] [-a] [PATH ...]\n", 0) == 0, c.helpOnOutput)
        << shown;
    EXPECT_EQ(run.err.rfind(c.errorStart, 0), 0u) << shown << ": " << run.err;
  }
  const ListerRun full = runListerBinary({scratch.path()}, scratch.path(), false, "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err,
            "morvantic-list: cannot write the listing to standard output: No space left on "
            "device\n");
  const ListerRun version = runListerBinary({"--version"}, scratch.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("morvantic-list (Morvantic) ", 0), 0u) << version.out;
}

TEST(ListerRun, LeavesOutTheFileItsListingIsWrittenTo) {
  TempFolder scratch;
  const std::string top = scratch.at("TREE");
  makeFile(top + "/a.txt", 100, localNoon(1991, 1, 15));
  makeFile(top + "/sub/b.txt", 200, localNoon(1991, 2, 15));
  makeFile(top + "/sub/FILES.LST", 0, localNoon(1991, 3, 15));  // replaced by the listing
  // The listing inside the tree, and a second name of the same file.
  const std::string output = top + "/sub/FILES.LST";
  // A hard link is the same file under an unrelated name, so comparing paths would miss it; the
  // lister has to recognise the file itself.
  std::filesystem::create_hard_link(output, top + "/link.lst");
  const ListerRun run = runListerBinary({"-r", top}, scratch.path(), false, output);
  ASSERT_EQ(run.status, 0) << run.err;
  // Leaving out its own output is no error: no message and status 0, unlike a file that does not
  // fit a row.
  EXPECT_EQ(run.err, "");
  const std::string listing = fileBytes(output);
  EXPECT_EQ(listing.find("FILES.LST"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("LINK.LST"), std::string::npos) << listing;
  EXPECT_NE(listing.find("A.TXT"), std::string::npos) << listing;
  EXPECT_NE(listing.find("B.TXT"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Total files listed:\r\n        2 file(s)        300 bytes\r\n"),
            std::string::npos)
      << listing;
}

// A device, a fifo, or a link to one, named on the command line is neither a folder to open
// nor an archive to read: it is reported so, and the rest is listed. A fifo is never opened,
// so that no writer is waited for.
TEST(ListerRun, SpecialFilesNamedOnTheCommandLineAreReportedAsUnreadable) {
  TempFolder scratch;
  const std::string fifo = scratch.at("PIPE");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, scratch.at("LINK"));
  makeFile(scratch.at("TREE/a.txt"), 100, localNoon(1991, 1, 15));
  for (const std::string& path : {std::string("/dev/null"), fifo, scratch.at("LINK")}) {
    const ListerRun run = runListerBinary({path, scratch.at("TREE")}, scratch.path());
    EXPECT_EQ(run.status, 1) << path;
    EXPECT_EQ(run.err, "morvantic-list: cannot read '" + path +
                           "': it is neither a folder nor an archive or disc image that "
                           "morvantic-list reads\n");
    EXPECT_NE(run.out.find("Total files listed:\r\n        1 file(s)        100 bytes\r\n"),
              std::string::npos)
        << run.out;
  }
}

TEST(ListerRun, MessagesQuoteNamesWithTheirControlBytesEscaped) {
  TempFolder scratch;
  const std::string top = scratch.at("TREE");
  // The size is one byte past the limit, which forces a message that has to quote this name.
  makeFile(top + "/\x1b[2J\\\x7f.dat", 33553920, localNoon(1992, 4, 15));
  const ListerRun run = runListerBinary({top}, scratch.path());
  EXPECT_EQ(run.status, 1);
  // ESC becomes \033, the backslash is doubled and DEL becomes \177, while "[2J" stays as it is.
  EXPECT_EQ(run.err, "morvantic-list: left out '" + top +
                         "/\\033[2J\\\\\\177.dat': 33553920 bytes, more than the 33,553,919 "
                         "that a listing row can hold\n");
  // Text from the command line is escaped like file names are: ESC and BEL come back as \033 and
  // \007.
  const ListerRun option = runListerBinary({"--\x1b]0;x\x07"}, scratch.path());
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err.rfind("morvantic-list: unknown option '--\\033]0;x\\007'\n", 0), 0u)
      << option.err;
}

TEST(ListerRun, HelpAndVersionSayWhenTheirOutputFails) {
  TempFolder scratch;
  expectHelpAndVersionSayWhenTheirOutputFails(MORVANTIC_LIST_BINARY, "morvantic-list",
                                              scratch.path());
}

}  // namespace
}  // namespace morvantic::list
