/*
 * Checks the whole text of the report, from the opening lines through copied lines to the tables
 * of four years and the grand totals. Each test fills tallies by month, computes the totals, lets
 * the writer send its output through a file channel and compares the bytes read back. The totals
 * have to be computed before the tables are written, because the shares in the rows are taken of
 * them. Failures are caught while the file is still open, so the tests can also compare what an
 * unfinished report leaves behind.
 */
#include "report/report_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "support/failure_code.h"

namespace morvantic {
namespace {

// The report goes through a real channel into a file of a fresh folder, so the bytes compared
// are those the file layer wrote out, buffering and line ends included.
class ReportFile : public ::testing::Test {
 protected:
  // The report is opened under a bare relative name, so the process moves into the new folder for
  // the length of the test.
  void SetUp() override {
    // mkdtemp writes the real name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/morvantic-report-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
    // Kept before the move, since TearDown needs it to find the way back.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // Leave the folder before deleting it; otherwise the process would be left in a directory that
    // no longer exists.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  struct Written {
    std::string bytes;
    int failureCode = 0;  // 0 when the steps ran to their end
  };

  // Opens a fresh report, runs the writer's steps, closes it and reads back what it holds.
  static Written writeReport(const std::function<void(ReportWriter&)>& steps) {
    constexpr int kChannel = 3;
    Written written;
    Files files;
    files.openForWriting("REPORT.TXT", kChannel);
    ReportWriter writer(files.writer(kChannel));
    // A failure of the steps becomes a code here instead of leaving the function, so the file is
    // still closed and read back, and a cut report can be compared.
    written.failureCode = failureCodeOf([&] { steps(writer); });
    // Closing comes before reading, so that whatever the file layer still buffers has reached the
    // file.
    files.closeAll();
    std::ifstream in("REPORT.TXT", std::ios::binary);
    // Stream buffer iterators skip no white space, so spaces, line ends and zero bytes all arrive
    // as written.
    written.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return written;
  }

  static Written writeWholeReport(const DateTallies& tallies) {
    return writeReport([&](ReportWriter& writer) {
      writer.writeOpening("R", "01-01-1994", "00:00:00");
      writer.writeTables(tallies);
    });
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
};

// Lets the expected texts be written with plain "\n": "a\nb" becomes "a\r\nb".
std::string withCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The report's lines, cut at CR LF; whatever follows the last line end is the last element.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only the pair counts as a line end; a lone CR or LF stays inside its line, where a test can
  // find it. "a\r\nb\r\n" gives "a", "b" and an empty last element, one more than the number of
  // line ends.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  lines.push_back(bytes.substr(start));
  return lines;
}

// Sets one month and adds it to its year. The month's figures are replaced but the year's are
// added to, so set each month of a year just once. The grand totals are not touched here: call
// computeTotals after the last month.
void setMonth(DateTallies& tallies, std::int16_t year, int month, float count, float kilobytes) {
  YearTally& y = tallies.year(year);
  // Months run from 1 to 12, the array from 0.
  y.monthCount[static_cast<std::size_t>(month - 1)] = count;
  y.monthK[static_cast<std::size_t>(month - 1)] = kilobytes;
  y.yearCount += count;
  y.yearK += kilobytes;
}

// The text starts right behind the opening parenthesis, so no empty line comes first. The spacing
// is part of the comparison, down to the heading for 90, which places 'K' differently from the
// other three. Shares are of the grand totals, not of the year: 49 of 400 files is 12.25, printed
// as 12.3%, and 1,234 of 89,264 K is 1.38, printed as 1.4%.
constexpr std::string_view kWorkedExample = R"(Analysis Created By: Morvantic
Analysis of REPORT.TXT   -  01-15-1994 13:45:07
Files dated other than 1990 through 1993:



File stats for 1990 and 1991:

90  File   %    Apx  'K'   %        91  File   %    Apx 'K'    %
==  ==== =====  ======== =====      ==  ==== =====  ======== =====

 1    10  2.5%     1,234  1.4%       1     0  0.0%         0  0.0%
 2     0  0.0%         0  0.0%       2     0  0.0%         0  0.0%
 3     0  0.0%         0  0.0%       3    49 12.3%    10,500 11.8%
 4     0  0.0%         0  0.0%       4     0  0.0%         0  0.0%
 5     0  0.0%         0  0.0%       5     0  0.0%         0  0.0%
 6    20  5.0%     3,210  3.6%       6     0  0.0%         0  0.0%
 7     0  0.0%         0  0.0%       7     0  0.0%         0  0.0%
 8     0  0.0%         0  0.0%       8     0  0.0%         0  0.0%
 9     0  0.0%         0  0.0%       9     0  0.0%         0  0.0%
10     0  0.0%         0  0.0%      10     0  0.0%         0  0.0%
11     0  0.0%         0  0.0%      11    31  7.8%     4,321  4.8%
12     0  0.0%         0  0.0%      12     0  0.0%         0  0.0%
    ---- -----  -------- -----          ---- -----  -------- -----
      30  7.5%     4,444  5.0%            80 20.0%    14,821 16.6%
    ==== =====  ======== =====          ==== =====  ======== =====




File stats for 1992 and 1993:

92  File   %    Apx 'K'    %        93  File   %    Apx 'K'    %
==  ==== =====  ======== =====      ==  ==== =====  ======== =====

 1     0  0.0%         0  0.0%       1     0  0.0%         0  0.0%
 2   100 25.0%    25,000 28.0%       2     0  0.0%         0  0.0%
 3     0  0.0%         0  0.0%       3     0  0.0%         0  0.0%
 4     0  0.0%         0  0.0%       4     0  0.0%         0  0.0%
 5     0  0.0%         0  0.0%       5    60 15.0%    15,000 16.8%
 6     0  0.0%         0  0.0%       6     0  0.0%         0  0.0%
 7     0  0.0%         0  0.0%       7    40 10.0%     9,999 11.2%
 8     0  0.0%         0  0.0%       8     0  0.0%         0  0.0%
 9     0  0.0%         0  0.0%       9     0  0.0%         0  0.0%
10     0  0.0%         0  0.0%      10     0  0.0%         0  0.0%
11     0  0.0%         0  0.0%      11     0  0.0%         0  0.0%
12    90 22.5%    20,000 22.4%      12     0  0.0%         0  0.0%
    ---- -----  -------- -----          ---- -----  -------- -----
     190 47.5%    45,000 50.4%           100 25.0%    24,999 28.0%
    ==== =====  ======== =====          ==== =====  ======== =====


----  Total Files:    400    Total Approx 'K' Bytes:    89,264  ----
)";

TEST_F(ReportFile, WorkedExampleByteForByte) {
  DateTallies tallies;
  setMonth(tallies, 90, 1, 10, 1234);
  setMonth(tallies, 90, 6, 20, 3210);
  setMonth(tallies, 91, 3, 49, 10500);
  setMonth(tallies, 91, 11, 31, 4321);
  setMonth(tallies, 92, 2, 100, 25000);
  setMonth(tallies, 92, 12, 90, 20000);
  setMonth(tallies, 93, 5, 60, 15000);
  setMonth(tallies, 93, 7, 40, 9999);
  tallies.computeTotals();

  const Written written = writeReport([&](ReportWriter& writer) {
    writer.writeOpening("REPORT.TXT", "01-15-1994", "13:45:07");
    writer.writeTables(tallies);
  });
  ASSERT_EQ(written.failureCode, 0);
  const std::string& report = written.bytes;

  EXPECT_EQ(report, withCrLf(kWorkedExample));
  const std::vector<std::string> lines = linesOf(report);
  EXPECT_EQ(lines.size(), 53u + 1) << "53 lines, each ended, and nothing after the last end";
  EXPECT_EQ(lines.back(), "");
  // Cutting at CR LF would leave a stray CR or LF within a line, so this shows that line ends come
  // only in pairs.
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
}

TEST_F(ReportFile, CopiedLinesStandUnchangedBetweenTheOpeningAndTheTables) {
  // The second line holds a control byte, a byte above 127, a tab and a zero byte. Its length of 7
  // is given because the zero would otherwise end the string after "z".
  const std::string copied[] = {"first line  ", std::string("\x01\xff\t z\0y", 7), ""};
  DateTallies tallies;
  // These are the only files counted, and they also keep the grand totals from being 0, so the
  // shares of the empty months come out as 0.0% and the tables run to their end.
  tallies.otherCount = 3;
  tallies.otherK = 7;
  tallies.computeTotals();

  const Written written = writeReport([&](ReportWriter& writer) {
    writer.writeOpening("LPT1", "12-31-1999", "23:59:59");
    for (const std::string& line : copied) writer.copyOtherYearLine(line);
    writer.writeTables(tallies);
  });
  const std::vector<std::string> lines = linesOf(written.bytes);

  ASSERT_EQ(lines.size(), 53u + 3 + 1);
  EXPECT_EQ(lines[1], "Analysis of LPT1   -  12-31-1999 23:59:59");
  EXPECT_EQ(lines[2], "Files dated other than 1990 through 1993:");
  EXPECT_EQ(lines[3], "");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[4 + i], copied[i]) << i;
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "File stats for 1990 and 1991:");
  // The last element is the empty rest behind the final line end, so the last real line is one
  // before it.
  EXPECT_EQ(lines.end()[-2], "----  Total Files:      3    Total Approx 'K' Bytes:         7  ----")
      << "other years count only in the grand totals";
}

// The lines of the tables by their number in the table layout (1 is the first empty line),
// for a report without copied lines.
std::string tableLine(const std::vector<std::string>& lines, std::size_t number) {
  // The opening takes four lines, so number 1 is at index 4. The first month row is number 8, the
  // totals of 90 and 91 are number 21, and the grand totals are number 49, at index 52. A report
  // too short for the number makes at() throw.
  return lines.at(4 + number - 1);
}

// One month holds everything, so its share is 25 / 25 = 100.0, five characters for a field of
// four. It is printed whole behind a "%", which pushes the rest of the row to the right instead of
// cutting a digit.
TEST_F(ReportFile, FiguresThatDoNotFitWidenTheirRow) {
  DateTallies tallies;
  setMonth(tallies, 91, 3, 25, 300);
  tallies.computeTotals();
  const std::vector<std::string> lines = linesOf(writeWholeReport(tallies).bytes);

  EXPECT_EQ(tableLine(lines, 8 + 2),
            " 3     0  0.0%         0  0.0%       3    25 %100.0%       300 %100.0%");
  EXPECT_EQ(tableLine(lines, 21),
            "       0  0.0%         0  0.0%            25 %100.0%       300 %100.0%");
  EXPECT_EQ(tableLine(lines, 49),
            "----  Total Files:     25    Total Approx 'K' Bytes:       300  ----");
}

// The same figure can overflow in a month row and fit in the last line, whose fields are wider:
// 12,345 gets the mark in a width of 5, while the total 24,690 fits in 6. The kilobytes are chosen
// to add up to 1,238,041, which just fills its 9 positions.
TEST_F(ReportFile, LargeCountsAndKilobytesOverflowWithTheirMark) {
  DateTallies tallies;
  setMonth(tallies, 90, 1, 12345, 1234567);
  tallies.otherCount = 12345;
  tallies.otherK = 1238041 - 1234567;
  tallies.computeTotals();
  const std::vector<std::string> lines = linesOf(writeWholeReport(tallies).bytes);

  EXPECT_EQ(tableLine(lines, 8),
            " 1 %12,345 50.0%  %1,234,567 99.7%       1     0  0.0%         0  0.0%");
  EXPECT_EQ(tableLine(lines, 49),
            "----  Total Files: 24,690    Total Approx 'K' Bytes: 1,238,041  ----");
}

// 10,000 fills the six positions of the file total exactly; 100,000 needs seven and gets the mark.
TEST_F(ReportFile, GrandTotalsFillOrOverflowTheirFields) {
  const struct {
    float files, kilobytes;
    const char* line;
  } cases[] = {
      {10000, 5, "----  Total Files: 10,000    Total Approx 'K' Bytes:         5  ----"},
      {100000, 12345678,
       "----  Total Files: %100,000    Total Approx 'K' Bytes: %12,345,678  ----"},
  };
  for (const auto& c : cases) {
    DateTallies tallies;
    setMonth(tallies, 93, 12, c.files, c.kilobytes);
    tallies.computeTotals();
    EXPECT_EQ(tableLine(linesOf(writeWholeReport(tallies).bytes), 49), c.line);
  }
}

// What a failing share leaves: everything up to the first month row, then that row cut after
// the literal text behind the last field written, with no line end.
TEST_F(ReportFile, AFailingShareCutsTheFirstMonthRow) {
  const std::string beforeRow = withCrLf(
      "Analysis Created By: Morvantic\n"
      "Analysis of R   -  01-01-1994 00:00:00\n"
      "Files dated other than 1990 through 1993:\n"
      "\n\n\n"
      "File stats for 1990 and 1991:\n"
      "\n"
      "90  File   %    Apx  'K'   %        91  File   %    Apx 'K'    %\n"
      "==  ==== =====  ======== =====      ==  ==== =====  ======== =====\n"
      "\n");
  // A share of a grand total of 0 fails with 6 when the figure is 0 too, and with 11 when it is
  // not. Here the file total is 0, so the first share already fails and only the month and its
  // count are written.
  DateTallies nothingCounted;
  DateTallies allOfZeroK;
  // The file share, 0 of 3, still prints as 0.0%; the row stops at the share of the kilobytes, 0
  // of 0.
  setMonth(allOfZeroK, 91, 2, 3, 0);
  DateTallies negativeK;  // the kilobytes cancel out to a grand total of 0
  // The file shares work, 1 of 2 being 50.0%. The row stops where -3 is to be divided by -3 + 3 =
  // 0.
  setMonth(negativeK, 90, 1, 1, -3);
  setMonth(negativeK, 90, 2, 1, 3);
  const struct {
    const char* name;
    DateTallies tallies;
    std::int16_t code;
    const char* rowStart;
  } cases[] = {
      {"no file counted", nothingCounted, 6, " 1     0 "},
      {"files of 0 K only", allOfZeroK, 6, " 1     0  0.0%         0 "},
      {"K cancelling out", negativeK, 11, " 1     1 50.0%        -3 "},
  };
  for (const auto& c : cases) {
    // A copy, because computeTotals changes the tallies and the cases are const.
    DateTallies tallies = c.tallies;
    tallies.computeTotals();
    const Written written = writeWholeReport(tallies);
    EXPECT_EQ(written.failureCode, c.code) << c.name;
    EXPECT_EQ(written.bytes, beforeRow + c.rowStart) << c.name;
  }
}

}  // namespace
}  // namespace morvantic
