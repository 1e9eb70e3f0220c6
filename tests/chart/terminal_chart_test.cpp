/*
 * Pins the exact text of the month-by-month bar charts. The chart program is run on the sample
 * report and its output compared whole with two expected charts, one in UTF-8 and one in ASCII,
 * first with captured output and then through a pseudo-terminal, where colour codes are stripped
 * first. The other tests call the drawing code directly: tallies go through reportOf and
 * readReport to drawTerminalChart, so a figure passes through the report's text before it is
 * drawn.
 */
#include "chart/terminal_chart.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "chart/chart_harness.h"
#include "chart/report_reading.h"
#include "support/temp_folder.h"

namespace morvantic::chart {
namespace {

// The macro is wrapped in a std::string so that + joins text instead of adding two pointers.
std::string sampleReportPath() {
  return std::string(MORVANTIC_EXAMPLES) + "/SAMPLE.RPT";
}

// The chart of the sample report (the report of examples/SAMPLE.LST, GIF files counted), line
// by line as a reader checks it against the report's tables.
const char* const kSampleUtf8 = R"(Files per month, 1990-1993   peak: June 1990, 1 file
          1 ┤     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
          0 └────────────┴────────────┴────────────┴────────────
             JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND
                 1990         1991         1992         1993

Kilobytes per month, 1990-1993   peak: June 1990, 309 K
        309 ┤     █
            │     █                          ▇
            │     █                          █
            │     █                          █
            │     █                          █
            │     █         █                █
            │     █        ▄█                █
            │     █     ▇  ██               ▁█      ▅       ▁
          0 └────────────┴────────────┴────────────┴────────────
             JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND
                 1990         1991         1992         1993

                    1990         1991         1992         1993    All years
      Files            2            2            2            3           11
  Kilobytes          344          177          267           27          825
)";

// The same chart cell for cell, but a bar's top has three steps instead of eighths of a cell: the
// blocks of one eighth become '_', those of four and five eighths '=', and seven eighths or a full
// cell '#'. December 1990, for example, holds 344 - 309 = 35 K; eight rows of eighths give 35 * 64
// / 309 = 7.2, a seven-eighths block in UTF-8 and '#' here.
const char* const kSampleAscii = R"(Files per month, 1990-1993   peak: June 1990, 1 file
          1 +     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
          0 +------------+------------+------------+------------
             JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND
                 1990         1991         1992         1993

Kilobytes per month, 1990-1993   peak: June 1990, 309 K
        309 +     #
            |     #                          #
            |     #                          #
            |     #                          #
            |     #                          #
            |     #         #                #
            |     #        =#                #
            |     #     #  ##               _#      =       _
          0 +------------+------------+------------+------------
             JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND
                 1990         1991         1992         1993

                    1990         1991         1992         1993    All years
      Files            2            2            2            3           11
  Kilobytes          344          177          267           27          825
)";

TEST(TerminalChart, DrawsTheSampleReportWholeInUtf8AndInAscii) {
  if (!hasUtf8Locale()) GTEST_SKIP() << "the host has no C.UTF-8 locale";
  TempFolder scratch;
  // TERM=xterm would allow colours on a terminal, but this output is captured, and the expected
  // text holds no escape sequence, so the comparison also proves that none is written.
  const ChartRun utf8 = runChartBinary({sampleReportPath()}, scratch.path(), "/dev/null",
                                       {"LC_ALL=C.UTF-8", "TERM=xterm"});
  EXPECT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_EQ(utf8.out, kSampleUtf8);
  const ChartRun ascii =
      runChartBinary({sampleReportPath()}, scratch.path(), "/dev/null", {"LC_ALL=C", "TERM=xterm"});
  EXPECT_EQ(ascii.status, 0) << ascii.err;
  EXPECT_EQ(ascii.out, kSampleAscii);
}

// Strips only colour sequences: ESC, '[', digits and semicolons, then 'm'. Any other escape
// sequence, such as a cursor movement, stays in the text and makes the comparison with the plain
// chart fail.
std::string withoutColours(const std::string& text) {
  return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

TEST(TerminalChart, ColoursOnlyATerminalThatWantsThem) {
  if (!hasUtf8Locale()) GTEST_SKIP() << "the host has no C.UTF-8 locale";
  // Each environment needs at least one entry, and the deciding one goes last, because failure
  // messages name the case by environment.back().
  const struct {
    std::vector<std::string> environment;
    bool coloured;
  } cases[] = {
      {{"LC_ALL=C.UTF-8", "TERM=xterm"}, true},
      {{"LC_ALL=C.UTF-8", "TERM=xterm", "NO_COLOR="}, true},  // empty: no wish expressed
      {{"LC_ALL=C.UTF-8", "TERM=xterm", "NO_COLOR=1"}, false},
      {{"LC_ALL=C.UTF-8", "TERM=dumb"}, false},
      {{"LC_ALL=C.UTF-8"}, false},
  };
  for (const auto& c : cases) {
    // No value means that no pseudo-terminal could be opened; the skip then leaves the whole test,
    // not just this case.
    std::optional<std::string> shown = runChartOnTerminal({sampleReportPath()}, c.environment);
    if (!shown) GTEST_SKIP() << "the host gives no pseudo-terminal";
    // The terminal turns each line end into CR LF.
    shown = std::regex_replace(*shown, std::regex("\r\n"), "\n");
    // One ESC anywhere counts as coloured. The next check holds in both situations: colours may be
    // added, but the characters and their places stay the same.
    EXPECT_EQ(shown->find('\x1b') != std::string::npos, c.coloured) << c.environment.back();
    EXPECT_EQ(withoutColours(*shown), kSampleUtf8) << c.environment.back();
  }
}

// The characters of a line of UTF-8 text, as the terminal's columns count them.
std::size_t columnsOf(const std::string& line) {
  std::size_t columns = 0;
  // Counts the bytes that do not continue a character, which in UTF-8 are those not of the form
  // 10xxxxxx. The three bytes e2 96 bc thus count as one column. This holds only for characters
  // one column wide.
  for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
  return columns;
}

TEST(TerminalChart, MarksApproximateAndNegativeFiguresAndKeepsTo80Columns) {
  DateTallies tallies;
  setMonth(tallies, 90, 2, 12345678, 3e38f);  // both in exponent form
  setMonth(tallies, 91, 3, 9999, -32767);     // below zero: no bar
  setMonth(tallies, 93, 12, 9999999, 1e9f);
  // readReport gets the first 4096 bytes, the whole text and its size; substr gives the whole text
  // when the report is shorter than that.
  const ReportReading reading =
      readReport(reportOf(tallies).substr(0, 4096), reportOf(tallies), reportOf(tallies).size());
  // Must stop the test here, since the tables are dereferenced below.
  ASSERT_TRUE(reading.tables.has_value()) << reading.refusal;
  for (const bool unicode : {true, false}) {
    const std::string chart = drawTerminalChart(*reading.tables, {unicode, false});
    std::vector<std::string> lines;
    // Each line, the last one included, is taken to end with a line feed, which is not kept in
    // lines.
    for (std::size_t at = 0; at < chart.size();) {
      const std::size_t end = chart.find('\n', at);
      lines.push_back(chart.substr(at, end - at));
      at = end + 1;
    }
    // Measured in columns, not bytes: in UTF-8 each rule character takes three bytes, so an axis
    // line that fits would look far too long.
    for (const std::string& line : lines) EXPECT_LE(columnsOf(line), 80u) << line;
    const std::string negative = unicode ? "\xe2\x96\xbc" : "v";
    const std::string rule = unicode ? "\xe2\x94\x80" : "-";
    // The axis of the kilobytes: February 1990 approximate, March 1991 below zero.
    const std::string& axis = lines[22];
    const std::string corner = unicode ? "\xe2\x94\x94" : "+";
    const std::string tick = unicode ? "\xe2\x94\xb4" : "+";
    std::string expected = "          0 " + corner + rule + "~";
    for (int i = 0; i < 10; ++i) expected += rule;
    expected += tick + rule + rule + negative;
    EXPECT_EQ(axis.substr(0, expected.size()), expected);
    // 12345678 comes back from the report with four significant digits, hence 12,350,000 and the
    // word "about". It is still above December 1993's 9999999, so February 1990 is the peak.
    EXPECT_EQ(lines[0], "Files per month, 1990-1993   peak: February 1990, about 12,350,000 files");
    EXPECT_NE(chart.find("~ approximate"), std::string::npos);
    EXPECT_NE(chart.find(negative + " below zero: no bar"), std::string::npos);
  }
}

TEST(TerminalChart, AReportOfOtherYearsAloneHasNoBars) {
  DateTallies tallies;
  // Only the tallies outside 1990-1993 are filled, so every month stays at zero and there is no
  // peak to scale by.
  tallies.otherCount = 3;
  tallies.otherK = 10;
  const std::string report = reportOf(tallies);
  const ReportReading reading = readReport(report.substr(0, 4096), report, report.size());
  ASSERT_TRUE(reading.tables.has_value()) << reading.refusal;
  const std::string chart = drawTerminalChart(*reading.tables, {false, false});
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // chart's first line.
  EXPECT_EQ(chart.rfind("Files per month, 1990-1993   no files dated 1990-1993\n", 0), 0u);
  EXPECT_NE(chart.find("\nKilobytes per month, 1990-1993   no month above 0 K\n"),
            std::string::npos);
  // Works on the ASCII form, whose bars use just these three characters, none of which occurs in
  // the headings or the table.
  EXPECT_EQ(chart.find_first_of("#=_"), std::string::npos);
  // The three files appear under "All years" alone: that column includes other years, while the
  // four year columns stay 0.
  EXPECT_NE(chart.find("\n      Files            0            0            0            0"
                       "            3\n"),
            std::string::npos);
}

}  // namespace
}  // namespace morvantic::chart
