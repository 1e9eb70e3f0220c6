/*
 * Checks how the chart program reads its command line and what a run of it leaves behind. The
 * option tests call parseChartOptions directly, while the run tests start the binary through
 * runChartBinary or runChartOnPipe and compare exit status, standard error and standard output.
 * Bad usage must give status 2, a report that cannot be charted or an output that fails status 1,
 * and a finished run status 0. Reports come from the test data, from the sample, or from tallies
 * turned into text, and changed copies go into a scratch folder that belongs to one test.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "chart/chart_harness.h"
#include "chart/chart_options.h"
#include "support/failing_output.h"
#include "support/program_binary.h"
#include "support/temp_folder.h"

namespace morvantic::chart {
namespace {

// This second line follows usage errors only; messages with status 1 are compared as a single line
// without it.
const std::string kTry = "Try 'morvantic-chart --help' for more information.\n";

// An empty report means standard input. After "--" a word is taken as the report even when it
// looks like an option, so the last case leaves the form at the terminal and names "--svg" as the
// report.
TEST(ChartOptions, ReadsTheFormAndTheReport) {
  const struct {
    std::vector<std::string> arguments;
    ChartForm form;
    std::optional<std::string> report;
  } cases[] = {
      {{}, ChartForm::kTerminal, std::nullopt},
      {{"R.TXT"}, ChartForm::kTerminal, "R.TXT"},
      {{"--svg", "R.TXT"}, ChartForm::kSvg, "R.TXT"},
      {{"R.TXT", "--csv"}, ChartForm::kCsv, "R.TXT"},
      {{"--s", "-"}, ChartForm::kSvg, std::nullopt},  // shortened; "-" is standard input
      {{"--csv", "--csv"}, ChartForm::kCsv, std::nullopt},
      {{"--", "--svg"}, ChartForm::kTerminal, "--svg"},
  };
  for (const auto& c : cases) {
    const ParsedChartOptions parsed = parseChartOptions(c.arguments);
    EXPECT_EQ(parsed.usageError, "") << c.arguments.size();
    EXPECT_EQ(parsed.options.form, c.form) << c.arguments.size();
    EXPECT_EQ(parsed.options.report, c.report) << c.arguments.size();
  }
}

TEST(ChartRun, RefusesBadUsageWithStatus2) {
  // Shortening works for names after two dashes only: "--s" is accepted as "--svg" by the parser
  // test above, but "-s" is unknown. Repeating one form is allowed, while two different forms are
  // refused.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--svg", "--csv"}, "options '--svg' and '--csv' exclude each other"},
      {{"--pdf"}, "unknown option '--pdf'"},
      {{"-s"}, "unknown option '-s'"},
      {{"--svg=yes"}, "option '--svg' takes no value"},
      {{"A.TXT", "B.TXT"}, "only one REPORT can be charted at a time"},
  };
  TempFolder scratch;
  for (const auto& c : cases) {
    const ChartRun run = runChartBinary(c.arguments, scratch.path());
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err, std::string("morvantic-chart: ") + c.message + "\n" + kTry);
    EXPECT_EQ(run.out, "");
  }
}

TEST(ChartRun, AnswersHelpAndVersion) {
  TempFolder scratch;
  const ChartRun help = runChartBinary({"--help"}, scratch.path());
  EXPECT_EQ(help.status, 0);
  // A backward search from position 0 can match only at the very start, so a result of 0 means the
  // text begins with this line, whatever follows it.
  EXPECT_EQ(
      help.out.rfind(
          "Usage: morvantic-chart [--svg | --csv] [--height ROWS] [--width COLUMNS] [REPORT]\n", 0),
      0u);
  // The shortened option must be answered like the full "--version".
  const ChartRun version = runChartBinary({"--vers"}, scratch.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("morvantic-chart (Morvantic) ", 0), 0u) << version.out;
}

TEST(ChartRun, RefusesWhatItCannotChartInOneLineWithStatus1) {
  TempFolder scratch;
  const std::string report = testReport("listing_real1.expected");
  // Half of the report keeps its correct beginning, so the refusal must come from the missing
  // grand total line and not from the check of the first line.
  const std::string cut = scratch.write("CUT.TXT", report.substr(0, report.size() / 2));
  const std::string listing = std::string(MORVANTIC_TEST_DATA) + "/listing_real1.lst";
  const std::string missing = scratch.at("MISSING.TXT");
  // A missing file fails when it is opened, but a folder can be opened for reading and fails only
  // at the first read. The two cases therefore expect "cannot open" and "cannot read".
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{cut}, "'" + cut + "' is cut short: it does not end with the grand total line"},
      {{"--svg", listing},
       "'" + listing +
           "' is not a report: it does not begin with \"Analysis Created By: Morvantic\""},
      {{missing}, "cannot open '" + missing + "': No such file or directory"},
      {{"--csv", scratch.path()}, "cannot read '" + scratch.path() + "': Is a directory"},
  };
  for (const auto& c : cases) {
    const ChartRun run = runChartBinary(c.arguments, scratch.path());
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.err, "morvantic-chart: " + c.message + "\n");
    EXPECT_EQ(run.out, "") << c.message;
  }
  // Standard input has no name, so the message says "standard input" without quotes where a file's
  // path would stand.
  const ChartRun piped = runChartOnPipe({"--csv"}, scratch.path(), "year,month\r\n");
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.err,
            "morvantic-chart: standard input is not a report: it does not begin with \"Analysis "
            "Created By: Morvantic\"\n");
}

TEST(ChartRun, ReadsALongReportAsFileAndAsPipeAlike) {
  // Far more copied lines than the part of the file read from the end holds.
  std::vector<std::string> copied;
  // Each line has 22 characters besides its number, so the 10,000 lines come to 258,890 characters
  // before any line ends are counted.
  for (int i = 0; i < 10000; ++i)
    copied.push_back("OLD" + std::to_string(i) + ".COM  4096 04-28-88");
  DateTallies tallies;
  // The arguments are the two-digit year, the month, the files and the kilobytes; they must come
  // back as the record 1992,3,28,1446 below.
  setMonth(tallies, 92, 3, 28, 1446);
  const std::string report = reportOf(tallies, copied);
  // Guards the premise of the test: with a report of 131,072 bytes or less, the long case might no
  // longer be the one tested.
  ASSERT_GT(report.size(), 2u * 65536);
  TempFolder scratch;
  const ChartRun file =
      runChartBinary({"--csv", scratch.write("LONG.TXT", report)}, scratch.path());
  const ChartRun pipe = runChartOnPipe({"--csv"}, scratch.path(), report);
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(pipe.status, 0) << pipe.err;
  EXPECT_NE(file.out.find("\r\n1992,3,28,1446,1\r\n"), std::string::npos);
  EXPECT_EQ(pipe.out, file.out);
  // The report is longer than 131,072 bytes, so its first 100,000 are certain to lack the end, and
  // the pipe must refuse them as a file would be refused.
  const ChartRun cut = runChartOnPipe({"--csv"}, scratch.path(), report.substr(0, 100000));
  EXPECT_EQ(cut.status, 1);
}

TEST(ChartRun, AFailingWriteIsStatus1) {
  TempFolder scratch;
  // Opening /dev/full succeeds, but writing to it fails for lack of space. The empty environment
  // makes the harness set LC_ALL=C, which keeps the system's error text in the English form
  // expected here.
  const ChartRun run =
      runChartBinary({std::string(MORVANTIC_TEST_DATA) + "/listing_real1.expected"}, scratch.path(),
                     "/dev/null", {}, "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "morvantic-chart: cannot write to standard output: No space left on device\n");
}

TEST(ChartRun, HelpAndVersionSayWhenTheirOutputFails) {
  TempFolder scratch;
  expectHelpAndVersionSayWhenTheirOutputFails(MORVANTIC_CHART_BINARY, "morvantic-chart",
                                              scratch.path());
}

// An option or a report name that holds control characters cannot act on the terminal that
// shows the message: it is written as morvantic-list writes names.
TEST(ChartRun, NamesInMessagesAreEscaped) {
  TempFolder scratch;
  // The escape byte 0x1b is 27, which is 033 in octal, so it appears as a backslash and three
  // digits while the printable rest stays as typed.
  const ChartRun option = runChartBinary({"--\x1b[31mX"}, scratch.path());
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err, "morvantic-chart: unknown option '--\\033[31mX'\n" + kTry);
  // Besides control bytes, the backslash itself is doubled, so that a real one cannot be mistaken
  // for the start of an escape. The delete byte 0x7f becomes \177.
  const std::string report = scratch.at("\x1b[2J\\\x7f.TXT");
  const ChartRun missing = runChartBinary({report}, scratch.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "morvantic-chart: cannot open '" + scratch.path() +
                             "/\\033[2J\\\\\\177.TXT': No such file or directory\n");
  // The two bytes are the UTF-8 form of the control character U+009B, and each is escaped by
  // itself: 0xc2 as \302 and 0x9b as \233. The literal is split because the following "2" would
  // otherwise be read as another digit of the hexadecimal escape.
  const ChartRun notReport = runChartBinary({scratch.write("\xc2\x9b"
                                                           "2J.TXT",
                                                           "year\r\n")},
                                            scratch.path());
  EXPECT_EQ(notReport.status, 1);
  EXPECT_EQ(
      notReport.err.rfind("morvantic-chart: '" + scratch.path() + "/\\302\\2332J.TXT' is not", 0),
      0u)
      << notReport.err;
}

}  // namespace
}  // namespace morvantic::chart

namespace morvantic::chart {
namespace {

// The sample report with one change, as every refusal below starts from it.
std::string sampleWith(const std::string& from, const std::string& to) {
  std::string report = fileText(std::string(MORVANTIC_EXAMPLES) + "/SAMPLE.RPT");
  // Only the first match is changed. When the text is not in the sample the result is empty, which
  // the caller must check, or it would test an empty report instead of the change it meant.
  const std::size_t at = report.find(from);
  if (at == std::string::npos) return {};
  return report.replace(at, from.size(), to);
}

TEST(ChartRun, NamesWhatIsWrongWithAReportInOneLine) {
  const std::string sample = fileText(std::string(MORVANTIC_EXAMPLES) + "/SAMPLE.RPT");
  // Dropping each line feed leaves the carriage returns as the only line ends.
  std::string crOnly;
  for (const char c : sample)
    if (c != '\n') crOnly += c;
  // The replacements keep the width of this row, "-1" or "-0" taking the place of a blank and the
  // zero, so the file count is the only thing wrong. Minus zero is not below zero, hence its own
  // message.
  const std::string march = " 3     0  0.0%         0  0.0%       3     0";
  // The last two cases touch the four empty lines between the blocks. A fifth one, counted back
  // from the second block, stands where the totals underline belongs; an X in the second keeps the
  // count at four but leaves that line not empty.
  const struct {
    std::string report;
    std::string message;
  } cases[] = {
      {sampleWith(march, " 3    -1  0.0%         0  0.0%       3     0"),
       "is not a complete report: the month row of March of 1992 and 1993 has a file count "
       "below zero"},
      {sampleWith(march, " 3    -0  0.0%         0  0.0%       3     0"),
       "is not a complete report: the month row of March of 1992 and 1993 has the file count "
       "-0, which no report has"},
      {sampleWith("Total Files:     11", "Total Files:     -1"),
       "is not a complete report: the grand total line has a file count below zero"},
      {sample + sample, "is not one report: a second report begins after the first"},
      {crOnly, "is not a report as written: its lines end with a carriage return alone, not CR LF"},
      {sample + "\r\n",
       "is not a report as written: it has an empty line after the grand total line"},
      {sample + "\r\n\r\n",
       "is not a report as written: it has 2 empty lines after the grand total line"},
      {sampleWith("\r\n\r\nFile stats for 1992", "\r\n\r\n\r\nFile stats for 1992"),
       "is not a complete report: it has an empty line where the report writes the totals "
       "underline of 1990 and 1991"},
      {sampleWith("\r\n\r\n\r\n\r\nFile stats for 1992", "\r\nX\r\n\r\n\r\nFile stats for 1992"),
       "is not a complete report: the second of the four empty lines between the two blocks is "
       "not empty"},
  };
  TempFolder scratch;
  for (const auto& c : cases) {
    // Catches a sampleWith whose search text no longer occurs in the sample.
    ASSERT_FALSE(c.report.empty()) << c.message;
    const std::string path = scratch.write("R.TXT", c.report);
    const ChartRun file = runChartBinary({path}, scratch.path());
    EXPECT_EQ(file.status, 1) << c.message;
    EXPECT_EQ(file.err, "morvantic-chart: '" + path + "' " + c.message + "\n");
    // A pipe cannot be read from its end as a file can, so the same fault must be found both ways,
    // with only the name of the input differing.
    const ChartRun pipe = runChartOnPipe({"--csv"}, scratch.path(), c.report);
    EXPECT_EQ(pipe.err, "morvantic-chart: standard input " + c.message + "\n");
    EXPECT_EQ(pipe.out, "");
  }
}

TEST(ChartRun, TakesCtrlZAsTheEndOfTheReport) {
  const std::string sample = fileText(std::string(MORVANTIC_EXAMPLES) + "/SAMPLE.RPT");
  TempFolder scratch;
  const ChartRun plain = runChartOnPipe({"--csv"}, scratch.path(), sample);
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Also a report longer than the part of a file read from its end.
  std::vector<std::string> copied(5000, "OLD.COM  4096 04-28-88");
  DateTallies tallies;
  setMonth(tallies, 92, 3, 28, 1446);
  // The 5,000 copied lines of 22 characters make at least 110,000 characters.
  const std::string longReport = reportOf(tallies, copied);
  // What follows the Ctrl-Z: a line, or more than the part of a file read from its end.
  const std::string after[] = {"anything after it\r\n", std::string(100000, 'x')};
  for (const std::string& report : {sample, longReport})
    for (const std::string& rest : after) {
      const std::string withCtrlZ = report + "\x1a" + rest;
      // The same report without the Ctrl-Z sets the expected output, so anything taken from the
      // text behind the mark would show as a difference.
      const ChartRun reference = runChartOnPipe({"--csv"}, scratch.path(), report);
      const ChartRun file =
          runChartBinary({"--csv", scratch.write("Z.TXT", withCtrlZ)}, scratch.path());
      const ChartRun pipe = runChartOnPipe({"--csv"}, scratch.path(), withCtrlZ);
      EXPECT_EQ(file.status, 0) << file.err;
      EXPECT_EQ(pipe.status, 0) << pipe.err;
      EXPECT_EQ(file.out, reference.out);
      EXPECT_EQ(pipe.out, reference.out);
    }
}

// A stream that never ends and is not a report is refused at its first line.
TEST(ChartRun, RefusesAnEndlessStreamAtItsFirstLine) {
  TempFolder scratch;
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t writer = ::fork();
  // The writer must give up its own copy of the reading end; while it held one, its writes would
  // block on the full pipe instead of failing once the other readers are gone.
  if (writer == 0) {
    ::close(channel[0]);
    // The block holds no line feed, so the first line never ends either: the program has to refuse
    // it from its opening characters without waiting for the rest.
    const std::string line(4096, 'y');
    while (::write(channel[1], line.data(), line.size()) > 0) {
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  // The path names a descriptor of this process, so it must stay open until the run is over. It is
  // closed before the wait, since otherwise the blocked writer would never finish.
  const ChartRun run = runChartBinary({}, scratch.path(), "/dev/fd/" + std::to_string(channel[0]));
  ::close(channel[0]);
  ::waitpid(writer, nullptr, 0);  // the writer ends on the broken pipe
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "morvantic-chart: standard input is not a report: it does not begin with \"Analysis "
            "Created By: Morvantic\"\n");
}

TEST(ChartOptions, ReadsTheSizeByHand) {
  // The refused sizes 19 and 39 lie just below the lower limits of 20 and 40. "8O" ends in the
  // letter O, so a value that merely begins with a digit is refused too.
  const struct {
    std::vector<std::string> arguments;
    std::optional<int> height, width;
    std::string error;
  } cases[] = {
      {{"--height", "30", "--width=100"}, 30, 100, ""},
      {{"--wid", "40", "R.TXT"}, std::nullopt, 40, ""},
      {{"--height=20"}, 20, std::nullopt, ""},
      {{"--height", "19"},
       std::nullopt,
       std::nullopt,
       "option '--height' takes a number of rows from 20 to 1000"},
      {{"--width=39"},
       std::nullopt,
       std::nullopt,
       "option '--width' takes a number of columns from 40 to 1000"},
      {{"--width", "8O"},
       std::nullopt,
       std::nullopt,
       "option '--width' takes a number of columns from 40 to 1000"},
      {{"--width"}, std::nullopt, std::nullopt, "option '--width' needs a value"},
  };
  for (const auto& c : cases) {
    const ParsedChartOptions parsed = parseChartOptions(c.arguments);
    EXPECT_EQ(parsed.usageError, c.error) << c.arguments[0];
    // After a usage error the options are not compared, so the sizes listed in those cases carry
    // no meaning.
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.height, c.height) << c.arguments[0];
    EXPECT_EQ(parsed.options.width, c.width) << c.arguments[0];
  }
}

}  // namespace
}  // namespace morvantic::chart

namespace morvantic::chart {
namespace {

// A report's name reaches the terminal as the lister writes names: no byte of it can act on the
// terminal, and a line end in it cannot break the message's one line.
TEST(ChartRun, EscapesTheReportsNameInItsMessages) {
  TempFolder scratch;
  // The line feed is written as \012, which keeps the message on one line, and the backslash
  // before ".TXT" is doubled.
  const std::string path = scratch.write("R\x1b[31mX\nY\\.TXT", "Hello\r\n");
  const ChartRun run = runChartBinary({path}, scratch.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "morvantic-chart: '" + scratch.path() +
                         "/R\\033[31mX\\012Y\\\\.TXT' is not a report: it does not begin with "
                         "\"Analysis Created By: Morvantic\"\n");
  const ChartRun missing = runChartBinary({scratch.at("NO\tSUCH")}, scratch.path());
  EXPECT_EQ(missing.err, "morvantic-chart: cannot open '" + scratch.path() +
                             "/NO\\011SUCH': No such file or directory\n");
}

}  // namespace
}  // namespace morvantic::chart
