// One figure, one text: the terminal chart, the SVG and the CSV show each figure by one rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_harness.h"
#include "support/temp_folder.h"

namespace morvantic::chart {
namespace {

std::string withoutSeparators(std::string text) {
  std::erase(text, ',');
  return text;
}

// The CSV record of January 1990: "1990,1,FILES,KILOBYTES,EXACT".
std::vector<std::string> januaryRecord(const std::string& csv) {
  const std::size_t start = csv.find("\r\n1990,1,") + 2;
  const std::string record = csv.substr(start, csv.find("\r\n", start) - start);
  std::vector<std::string> fields;
  for (std::size_t at = 0; at <= record.size();) {
    const std::size_t end = std::min(record.find(',', at), record.size());
    fields.push_back(record.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

TEST(ChartPrecision, OneTextForEachFigureInEveryOutput) {
  const struct {
    float files, kilobytes;
    const char* filesLabel;
    const char* label;     // January's kilobytes, wherever they are shown
    const char* allYears;  // the grand total of kilobytes
    bool exact;            // as the CSV marks January
  } cases[] = {
      {28, 1446, "28", "1,446", "1,446", true},
      {3, 12345678, "3", "12,345,678", "12,345,678", true},  // "%12,345,678" in the report
      // In exponent form in the month's field; all 13 digits in the grand total's, yet too
      // long for the charts' figures, so shortened with its mark.
      {5, 2313429760.0f, "5", "~2.31E+09", "~2.31E+09", false},
      {12345, 3e38f, "12,345", "~3.00E+38", "~3.00E+38", false},
  };
  TempFolder scratch;
  for (const auto& c : cases) {
    DateTallies tallies;
    setMonth(tallies, 90, 1, c.files, c.kilobytes);
    const std::string report = scratch.write("R.TXT", reportOf(tallies));
    const ChartRun terminal = runChartBinary({report}, scratch.path());
    const ChartRun svg = runChartBinary({"--svg", report}, scratch.path());
    const ChartRun csv = runChartBinary({"--csv", report}, scratch.path());
    ASSERT_EQ(terminal.status + svg.status + csv.status, 0) << terminal.err << svg.err << csv.err;
    const std::string label = c.label;
    const std::string peak = "peak: January 1990, " + label + " K";
    EXPECT_NE(terminal.out.find("   " + peak + "\n"), std::string::npos) << label;
    EXPECT_NE(terminal.out.find("\n" + std::string(11 - label.size(), ' ') + label + " +"),
              std::string::npos)
        << label << ": the top of the scale\n"
        << terminal.out;
    EXPECT_NE(svg.out.find(" \xe2\x80\x94 " + peak + "</text>"), std::string::npos) << label;
    EXPECT_NE(svg.out.find(">" + label + "</text>"), std::string::npos) << label;
    const std::vector<std::string> record = januaryRecord(csv.out);
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[4], c.exact ? "1" : "0") << label;
    EXPECT_NE(svg.out.find("<title>January 1990: " + std::string(c.filesLabel) + " files, " +
                           label + " K</title>"),
              std::string::npos)
        << label;
    // The rule itself: a text without "~" is every digit of the figure; one with it stands for
    // a figure in exponent form or one too long to show whole.
    if (label[0] != '~') {
      EXPECT_EQ(withoutSeparators(label), record[3]);
    } else {
      EXPECT_TRUE(!c.exact || record[3].size() > 9) << label;
    }
    // The grand total: the same text in the terminal's totals and the SVG's.
    const std::string kilobytesRow = terminal.out.substr(terminal.out.find("\n  Kilobytes "));
    const std::string allYears = c.allYears;
    EXPECT_NE(kilobytesRow.find(" " + allYears + "\n"), std::string::npos)
        << allYears << ":" << kilobytesRow;
    EXPECT_NE(svg.out.find("\">" + allYears + "</text>\n<text"), std::string::npos) << allYears;
  }
}

}  // namespace
}  // namespace morvantic::chart
