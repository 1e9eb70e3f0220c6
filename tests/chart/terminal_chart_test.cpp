/*
 * Checks the text chart in two ways: through the chart binary, whose output must equal a whole
 * expected drawing, and through drawTerminalChart, called directly for sizes and figures the
 * sample report does not reach. The direct tests build tallies, turn them into report text with
 * reportOf and read that back with readReport, so the chart gets its figures as a report gives
 * them. They then look for single marks and line starts, since the layout changes with the size.
 * Tests that need a UTF-8 locale or a pseudo-terminal skip on a host without one.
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

std::string sampleReportPath() {
  return std::string(MORVANTIC_EXAMPLES) + "/SAMPLE.RPT";
}

// The chart of the sample report (the report of examples/SAMPLE.LST, GIF files counted) as
// drawn for 80 x 24, line by line as a reader checks it against the report's tables: nine
// months tie for the peak of files, and "All years" holds two files of other years.
const char* const kSampleUtf8 = R"(Files per month, 1990-1993   peaks: 9 months, 1 file
          1 ┤     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
            │     █     █  ██               ██      █       ██
          0 └─────▲─────▲┴─▲▲─────────┴─────▲▲─────┴▲───────▲▲──
             JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND
                 1990         1991         1992         1993

Kilobytes per month, 1990-1993   peak: June 1990, 309 K
        309 ┤     █                          ▂
            │     █                          █
            │     █                          █
            │     █         ▇                █
            │     █     ▅  ██               ▁█      ▃       ▁
          0 └─────▲──────┴────────────┴────────────┴────────────
             JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND
                 1990         1991         1992         1993
                    1990         1991         1992         1993    All years
      Files            2            2            2            3           11
  Kilobytes          344          177          267           27          825
▲ peak   All years holds 2 files of other years (10 K)
)";

// The same chart column for column: full and nearly full blocks become #, the middle one =, the
// low ones _, and the peak mark ^. The figures can be checked by hand: the years hold 2 + 2 + 2 +
// 3 = 9 files, and 2 of other years make 11; 344 + 177 + 267 + 27 = 815 K, and 10 K more make 825.
const char* const kSampleAscii = R"(Files per month, 1990-1993   peaks: 9 months, 1 file
          1 +     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
            |     #     #  ##               ##      #       ##
          0 +-----^-----^+-^^---------+-----^^-----+^-------^^--
             JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND
                 1990         1991         1992         1993

Kilobytes per month, 1990-1993   peak: June 1990, 309 K
        309 +     #                          _
            |     #                          #
            |     #                          #
            |     #         #                #
            |     #     =  ##               _#      _       _
          0 +-----^------+------------+------------+------------
             JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND JFMAMJJASOND
                 1990         1991         1992         1993
                    1990         1991         1992         1993    All years
      Files            2            2            2            3           11
  Kilobytes          344          177          267           27          825
^ peak   All years holds 2 files of other years (10 K)
)";

TEST(TerminalChart, DrawsTheSampleReportWholeInUtf8AndInAscii) {
  if (!hasUtf8Locale()) GTEST_SKIP() << "the host has no C.UTF-8 locale";
  TempFolder scratch;
  // Only LC_ALL differs between the two runs, so the locale alone picks the character set. TERM
  // names a capable terminal, yet the expected text holds no colours, because the output is
  // captured.
  const ChartRun utf8 = runChartBinary({sampleReportPath()}, scratch.path(), "/dev/null",
                                       {"LC_ALL=C.UTF-8", "TERM=xterm"});
  EXPECT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_EQ(utf8.out, kSampleUtf8);
  const ChartRun ascii =
      runChartBinary({sampleReportPath()}, scratch.path(), "/dev/null", {"LC_ALL=C", "TERM=xterm"});
  EXPECT_EQ(ascii.status, 0) << ascii.err;
  EXPECT_EQ(ascii.out, kSampleAscii);
}

// Removes only sequences of the form ESC [ digits m, such as ESC[1;32m. Another control sequence
// would stay in the text and fail the comparison with the plain chart.
std::string withoutColours(const std::string& text) {
  return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

TEST(TerminalChart, ColoursOnlyATerminalThatWantsThem) {
  if (!hasUtf8Locale()) GTEST_SKIP() << "the host has no C.UTF-8 locale";
  // A failure is reported by the last entry of its environment, so the variable that sets a case
  // apart goes last.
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
    std::optional<std::string> shown = runChartOnTerminal({sampleReportPath()}, c.environment);
    if (!shown) GTEST_SKIP() << "the host gives no pseudo-terminal";
    // The terminal turns each line end into CR LF.
    shown = std::regex_replace(*shown, std::regex("\r\n"), "\n");
    EXPECT_EQ(shown->find('\x1b') != std::string::npos, c.coloured) << c.environment.back();
    // Colours may add sequences but must not move or change a character of the plain drawing.
    EXPECT_EQ(withoutColours(*shown), kSampleUtf8) << c.environment.back();
  }
}

// The characters of a line of UTF-8 text, as the terminal's columns count them.
std::size_t columnsOf(const std::string& line) {
  std::size_t columns = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: the peak mark is E2 96
  // B2, three bytes but one column. This holds for characters one column wide.
  for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
  return columns;
}

TEST(TerminalChart, FitsEverySizeAndMarksApproximateAndNegativeFigures) {
  DateTallies tallies;
  setMonth(tallies, 90, 2, 12345678, 3e38f);  // both in exponent form
  setMonth(tallies, 91, 3, 9999, -32767);     // below zero: a bar under the axis
  setMonth(tallies, 93, 12, 9999999, 1e9f);
  const std::string report = reportOf(tallies);
  const ReportReading reading = readReport(report.substr(0, 4096), report, report.size());
  ASSERT_TRUE(reading.tables.has_value()) << reading.refusal;
  // Rows come first, then columns. With one column a month the bars need 13 for the labels and
  // axis, 4 * 12 for the months and 3 between the years, 64 in all, so 60 and 40 are too narrow
  // for that layout. Two columns a month need 13 + 4 * 24 + 3 = 112, and 111 falls one short.
  const TerminalSize sizes[] = {{24, 80}, {20, 60},  {43, 132}, {24, 40}, {20, 76},
                                {24, 77}, {30, 111}, {30, 112}, {50, 200}};
  for (const bool unicode : {true, false})
    for (const TerminalSize size : sizes) {
      const std::string what = std::to_string(size.columns) + " x " + std::to_string(size.rows);
      const std::vector<std::string> lines =
          linesOf(drawTerminalChart(*reading.tables, {unicode, false}, size));
      // A chart of 24 lines, each with its line end, would scroll the title off a terminal of 24
      // rows, so at most 23 are allowed.
      EXPECT_LE(lines.size(), static_cast<std::size_t>(size.rows - 1)) << what;
      for (const std::string& line : lines)
        EXPECT_LE(columnsOf(line), static_cast<std::size_t>(size.columns)) << what << ": " << line;
      EXPECT_EQ(lines[0].find("Files"), 0u) << what;
      // The peak of 12345678 files is expected rounded to four digits, with "~" to say so.
      EXPECT_NE(lines[0].find("~12,350,000 files"), std::string::npos) << what << ": " << lines[0];
      // The kilobytes' axis: February 1990 approximate, March 1991 below zero, its bar under
      // the axis down to the lowest figure, and "~" on the exact grand total cut short.
      std::size_t axis = 0;
      for (std::size_t i = 0, seen = 0; i < lines.size(); ++i)
        if (lines[i].rfind("          0 ", 0) == 0 && ++seen == 2) axis = i;
      ASSERT_GT(axis, 0u) << what;
      const std::string negative = unicode ? "\xe2\x96\xbc" : "v";
      EXPECT_NE(lines[axis].find("~"), std::string::npos) << what;
      EXPECT_NE(lines[axis].find(negative), std::string::npos) << what;
      EXPECT_EQ(lines[axis + 1].rfind("    -32,767 ", 0), 0u) << what << ": " << lines[axis + 1];
      const std::string chart = drawTerminalChart(*reading.tables, {unicode, false}, size);
      EXPECT_NE(chart.find("E+38"), std::string::npos) << what;
      EXPECT_NE(chart.find("~ approximate"), std::string::npos) << what;
      EXPECT_NE(chart.find(negative + " below zero"), std::string::npos) << what;
    }
}

TEST(TerminalChart, TakesTwoOrThreeColumnsAMonthWhereTheWidthAllows) {
  const ReportReading reading = [] {
    DateTallies tallies;
    setMonth(tallies, 90, 1, 4, 40);
    setMonth(tallies, 90, 2, 4, 40);
    const std::string report = reportOf(tallies);
    return readReport(report.substr(0, 4096), report, report.size());
  }();
  ASSERT_TRUE(reading.tables.has_value());
  // January and February 1990 are equal, so both bars reach the top row and show the spacing. 112
  // columns give each month a bar of one and a gap; 160 = 13 + 4 * 36 + 3 give a bar of two and a
  // gap.
  const struct {
    int columns;
    const char* topRow;
  } cases[] = {
      {80, "          4 +##"},  // neighbours touch
      {112, "          4 +# #"},
      {160, "          4 +## ##"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines =
        linesOf(drawTerminalChart(*reading.tables, {false, false}, {24, c.columns}));
    EXPECT_EQ(lines[1].rfind(c.topRow, 0), 0u) << c.columns << ": " << lines[1];
  }
}

TEST(TerminalChart, AReportOfOtherYearsAloneHasNoBars) {
  DateTallies tallies;
  tallies.otherCount = 3;
  tallies.otherK = 10;
  const std::string report = reportOf(tallies);
  const ReportReading reading = readReport(report.substr(0, 4096), report, report.size());
  ASSERT_TRUE(reading.tables.has_value()) << reading.refusal;
  const std::string chart = drawTerminalChart(*reading.tables, {false, false});
  EXPECT_EQ(chart.rfind("Files per month, 1990-1993   no files dated 1990-1993\n", 0), 0u);
  EXPECT_NE(chart.find("\nKilobytes per month, 1990-1993   no month above 0 K\n"),
            std::string::npos);
  // Works on the ASCII drawing, where each bar character is a single byte. It searches the whole
  // text, so titles and legend must be free of these characters too.
  EXPECT_EQ(chart.find_first_of("#=_"), std::string::npos);
  // The 3 files belong to no charted year, so they appear only in the last column.
  EXPECT_NE(chart.find("\n      Files            0            0            0            0"
                       "            3\n"),
            std::string::npos);
}

}  // namespace
}  // namespace morvantic::chart
