#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_harness.h"
#include "chart/chart_options.h"
#include "support/temp_folder.h"

namespace morvantic::chart {
namespace {

const std::string kTry = "Try 'morvantic-chart --help' for more information.\n";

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
  EXPECT_EQ(
      help.out.rfind(
          "Usage: morvantic-chart [--svg | --csv] [--height ROWS] [--width COLUMNS] [REPORT]\n", 0),
      0u);
  const ChartRun version = runChartBinary({"--vers"}, scratch.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("morvantic-chart (Morvantic) ", 0), 0u) << version.out;
}

TEST(ChartRun, RefusesWhatItCannotChartInOneLineWithStatus1) {
  TempFolder scratch;
  const std::string report = testReport("listing_real1.expected");
  const std::string cut = scratch.write("CUT.TXT", report.substr(0, report.size() / 2));
  const std::string listing = std::string(MORVANTIC_TEST_DATA) + "/listing_real1.lst";
  const std::string missing = scratch.at("MISSING.TXT");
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
  const ChartRun piped = runChartOnPipe({"--csv"}, scratch.path(), "year,month\r\n");
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.err,
            "morvantic-chart: standard input is not a report: it does not begin with \"Analysis "
            "Created By: Morvantic\"\n");
}

TEST(ChartRun, ReadsALongReportAsFileAndAsPipeAlike) {
  // Far more copied lines than the part of the file read from the end holds.
  std::vector<std::string> copied;
  for (int i = 0; i < 10000; ++i)
    copied.push_back("OLD" + std::to_string(i) + ".COM  4096 04-28-88");
  DateTallies tallies;
  setMonth(tallies, 92, 3, 28, 1446);
  const std::string report = reportOf(tallies, copied);
  ASSERT_GT(report.size(), 2u * 65536);
  TempFolder scratch;
  const ChartRun file =
      runChartBinary({"--csv", scratch.write("LONG.TXT", report)}, scratch.path());
  const ChartRun pipe = runChartOnPipe({"--csv"}, scratch.path(), report);
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(pipe.status, 0) << pipe.err;
  EXPECT_NE(file.out.find("\r\n1992,3,28,1446,1\r\n"), std::string::npos);
  EXPECT_EQ(pipe.out, file.out);
  const ChartRun cut = runChartOnPipe({"--csv"}, scratch.path(), report.substr(0, 100000));
  EXPECT_EQ(cut.status, 1);
}

TEST(ChartRun, AFailingWriteIsStatus1) {
  TempFolder scratch;
  const ChartRun run =
      runChartBinary({std::string(MORVANTIC_TEST_DATA) + "/listing_real1.expected"}, scratch.path(),
                     "/dev/null", {}, "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "morvantic-chart: cannot write to standard output: No space left on device\n");
}

}  // namespace
}  // namespace morvantic::chart
