#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "chart/bar_measure.h"
#include "chart/chart_harness.h"
#include "list/lister_harness.h"
#include "support/png_image.h"
#include "support/temp_folder.h"

namespace morvantic::chart {
namespace {

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// A report of the real writer with every case a bar can have: figures of all sizes, a month of
// files of 0 K, kilobytes below zero, and empty months.
std::string reportOfEveryCase() {
  DateTallies tallies;
  setMonth(tallies, 90, 1, 500, 9000);
  // This month and the next have files but no kilobytes above zero, so they get a bar in the first
  // chart and none in the second.
  setMonth(tallies, 90, 2, 2, 0);
  setMonth(tallies, 90, 3, 3, -5);
  // The smallest bar, one file against a peak of 500 and 1 K against 9000; it also makes the
  // tooltip use the singular "file".
  setMonth(tallies, 91, 7, 1, 1);
  setMonth(tallies, 92, 12, 250, 4500);
  setMonth(tallies, 93, 6, 37, 777);
  return reportOf(tallies);
}

struct Sample {
  std::string name;
  std::string report;
};

std::vector<Sample> samples() {
  return {{"listing_real1", testReport("listing_real1.expected")},
          {"listing_real2", testReport("listing_real2.expected")},
          {"SAMPLE.RPT", fileText(std::string(MORVANTIC_EXAMPLES) + "/SAMPLE.RPT")},
          {"every case", reportOfEveryCase()},
          {"other years alone", [] {
             // The 48 months stay at zero, so the document may hold no bar, while the other years
             // keep the grand total above 0.
             DateTallies tallies;
             tallies.otherCount = 3;
             tallies.otherK = 10;
             return reportOf(tallies);
           }()}};
}

std::string svgOf(const TempFolder& scratch, const Sample& sample) {
  // Each call overwrites REPORT.TXT and the output file, but the document is returned as a string,
  // so earlier results stay valid. The status is checked with EXPECT because ASSERT cannot be used
  // in a function that returns a value.
  const ChartRun run =
      runChartBinary({"--svg", scratch.write("REPORT.TXT", sample.report)}, scratch.path());
  EXPECT_EQ(run.status, 0) << sample.name << ": " << run.err;
  return run.out;
}

std::string grouped(long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Works from the right so that a comma put in does not move the places still to come: 1234567
  // becomes 1234,567 and then 1,234,567. Stopping at 0 keeps a comma from the front of 100, and
  // the sign is added last so that it is not counted as a digit.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return (value < 0 ? "-" : "") + digits;
}

// What the tooltip of a month says, worked out from the report's words.
std::string expectedTitle(int year, int month, const list::MonthFigures& figures) {
  return std::string(kMonthNames[month - 1]) + " " + std::to_string(year) + ": " +
         grouped(figures.files) + (figures.files == 1 ? " file, " : " files, ") +
         grouped(figures.kilobytes) + " K";
}

struct Bar {
  std::string title;
  std::string fill;  // empty where the month has no bar
};

// Each month's group in the order of the document (the files' 48, then the kilobytes' 48): its
// tooltip, the transparent rectangle that carries it over the month's full height, its bar.
std::vector<Bar> monthsOf(const std::string& svg) {
  static const std::regex group(
      R"re(<g><title>([^<]*)</title>\n<rect class="hit" [^>]*height="(\d+)"[^>]*/>\n(<rect class="(files|kilobytes|negative)"[^>]*fill="(#[0-9a-f]{6})"/>)?)re");
  std::vector<Bar> months;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), group); it != std::sregex_iterator();
       ++it) {
    EXPECT_GE(std::stoi((*it)[2]), 200) << "a tooltip over the month's full height";
    months.push_back({(*it)[1], (*it)[4] == "negative" ? "" : std::string((*it)[5])});
  }
  return months;
}

// The bars above zero, in the order of the document.
std::vector<Bar> barsOf(const std::string& svg) {
  std::vector<Bar> bars;
  for (const Bar& month : monthsOf(svg))
    if (!month.fill.empty()) bars.push_back(month);
  return bars;
}

int viewBoxWidth(const std::string& svg) {
  std::smatch box;
  if (!std::regex_search(svg, box, std::regex(R"re(viewBox="0 0 (\d+) (\d+)")re"))) return 0;
  return std::stoi(box[1]);
}

TEST(SvgChart, IsValidXmlThatNeedsNothingFromOutside) {
  const std::string xmllint = findOnPath("xmllint");
  if (xmllint.empty()) GTEST_SKIP() << "xmllint is not installed (Debian: libxml2-utils)";
  TempFolder scratch;
  for (const Sample& sample : samples()) {
    const std::string svg = svgOf(scratch, sample);
    EXPECT_EQ(runTool({xmllint, "--noout", scratch.write("chart.svg", svg)}), 0) << sample.name;
    for (const char* outside : {"<script", "href", "url(", "@import", "<image", "<foreignObject"})
      EXPECT_EQ(svg.find(outside), std::string::npos) << sample.name << ": " << outside;
    static const std::regex fontFamily(R"re(font-family="([^"]*)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), fontFamily);
         it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(std::set<std::string>({"serif", "sans-serif", "monospace"}).count((*it)[1]))
          << (*it)[1];
    // As wide as its container up to a limit, described for those who cannot see it.
    EXPECT_TRUE(std::regex_search(
        svg,
        std::regex(
            R"re(<svg [^>]*width="100%" viewBox="0 0 \d+ \d+" style="max-width: \d+px"[^>]* role="img" aria-labelledby="chart-title chart-desc">)re")))
        << sample.name;
    EXPECT_NE(svg.find("<title id=\"chart-title\">"), std::string::npos);
    EXPECT_NE(svg.find("<desc id=\"chart-desc\">Bar charts of the files"), std::string::npos);
    EXPECT_NE(svg.find("@media (prefers-color-scheme: dark)"), std::string::npos);
    // Drawn 480 pixels wide, no text is smaller than 9.5 pixels.
    static const std::regex fontSize(R"re(font-size="(\d+)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), fontSize);
         it != std::sregex_iterator(); ++it)
      EXPECT_GE(std::stod((*it)[1]) * 480 / viewBoxWidth(svg), 9.5) << (*it)[0];
  }
}

TEST(SvgChart, DescribesTheTotalsThePeakAndTheEmptyYears) {
  TempFolder scratch;
  const std::string sample = svgOf(scratch, samples()[2]);
  EXPECT_NE(sample.find("Files per month, 1990-1993: peaks: 9 months, 1 file. Kilobytes per "
                        "month, 1990-1993: peak: June 1990, 309 K. Totals: 1990 2 files, 344 K; "
                        "1991 2 files, 177 K; 1992 2 files, 267 K; 1993 3 files, 27 K; all years "
                        "11 files, 825 K. All years holds 2 files of other years (10 K). Every "
                        "year has files.</desc>"),
            std::string::npos);
  const std::string alone = svgOf(scratch, samples()[4]);
  EXPECT_NE(alone.find("No files dated 1990, 1991, 1992 and 1993.</desc>"), std::string::npos);
}

TEST(SvgChart, NamesThePeakOverItsBarAndEachMonthBelowZero) {
  TempFolder scratch;
  const std::string svg = svgOf(scratch, samples()[3]);  // every case
  for (const char* label : {">500</text>", ">9,000</text>", ">-5</text>"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  // Gridlines at round values, four to six of them over the axis: 0 to 10,000 K in 2,000s.
  for (const char* line : {">0</text>", ">2,000</text>", ">10,000</text>"})
    EXPECT_NE(svg.find(line), std::string::npos) << line;
  EXPECT_EQ(svg.find(">12,000</text>"), std::string::npos);
}

TEST(SvgChart, EveryMonthHasATooltipNamingItAndBothFigures) {
  TempFolder scratch;
  for (const Sample& sample : samples()) {
    const std::vector<Bar> months = monthsOf(svgOf(scratch, sample));
    ASSERT_EQ(months.size(), 96u) << sample.name;
    const list::ReportFigures figures = list::readReport(sample.report);
    std::size_t i = 0;
    for (const bool kilobytes : {false, true})
      for (const auto& [when, month] : figures.months) {
        EXPECT_EQ(months[i].title, expectedTitle(when.first, when.second, month)) << sample.name;
        const long value = kilobytes ? month.kilobytes : month.files;
        EXPECT_EQ(months[i].fill.empty(), value <= 0) << sample.name << " " << months[i].title;
        ++i;
      }
  }
}

// Each bar's height is within a pixel of its figure's share of the peak's bar, and each stands
// in the place of its month: the months are evenly spaced.
void expectProportional(const std::vector<MeasuredBar>& bars,
                        const std::vector<std::pair<int, long>>& months, const std::string& what) {
  // Both lists must have the same length and order, which the caller asserts first, and the
  // figures must be above zero, so the peak is too. Without bars both loops do nothing.
  long peak = 0;
  double peakHeight = 0;
  for (std::size_t i = 0; i < bars.size(); ++i)
    if (months[i].second > peak) peak = months[i].second, peakHeight = bars[i].height;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // If the 9000 K of the peak make a bar of 200 pixels, 4500 K must make one of 100, give or
    // take one.
    const double expected =
        peakHeight * static_cast<double>(months[i].second) / static_cast<double>(peak);
    EXPECT_NEAR(bars[i].height, expected, 1.0) << what << " of month " << months[i].first;
    EXPECT_EQ(bars[i].width, bars[0].width) << what;
    if (i > 0 && months.back().first > months.front().first) {
      // The width of a month follows from the outermost bars: if indexes 0 and 41 lie 410 pixels
      // apart, it is 10, and index 35 belongs 350 pixels right of the first. The condition above
      // keeps a single bar from dividing by zero.
      const double slot = static_cast<double>(bars.back().left - bars.front().left) /
                          (months.back().first - months.front().first);
      EXPECT_NEAR(bars[i].left - bars[0].left, slot * (months[i].first - months[0].first), 1.0)
          << what << " month " << months[i].first;
    }
  }
}

TEST(SvgChart, RenderedBarsAreProportionalToTheFiguresAndEmptyMonthsHaveNone) {
  const std::string renderer = findOnPath("rsvg-convert");
  if (renderer.empty()) GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin)";
  TempFolder scratch;
  // The colours of the bars of files and of kilobytes, as the documents give them.
  std::vector<std::string> fills;
  for (const Sample& sample : samples())
    for (const Bar& bar : barsOf(svgOf(scratch, sample)))
      if (std::find(fills.begin(), fills.end(), bar.fill) == fills.end()) fills.push_back(bar.fill);
  ASSERT_EQ(fills.size(), 2u) << "one colour for each chart";
  for (const Sample& sample : samples()) {
    const std::string png = scratch.at("chart.png");
    const std::string svg = svgOf(scratch, sample);
    // Rendered at the width of its viewBox.
    ASSERT_EQ(runTool({renderer, "-f", "png", "-w", std::to_string(viewBoxWidth(svg)), "-o", png,
                       scratch.write("chart.svg", svg)}),
              0);
    const std::optional<PngImage> image = readPng(png);
    ASSERT_TRUE(image.has_value()) << sample.name;
    const list::ReportFigures figures = list::readReport(sample.report);
    for (const bool kilobytes : {false, true}) {
      // The months above zero, as indexes from January 1990, with their figures.
      std::vector<std::pair<int, long>> months;
      for (const auto& [when, month] : figures.months) {
        const long value = kilobytes ? month.kilobytes : month.files;
        if (value > 0) months.push_back({(when.first - 1990) * 12 + when.second - 1, value});
      }
      const std::vector<MeasuredBar> bars = measureBars(*image, colourOf(fills[kilobytes ? 1 : 0]));
      const std::string what = sample.name + (kilobytes ? " K" : " files");
      ASSERT_EQ(bars.size(), months.size()) << what;
      expectProportional(bars, months, what);
    }
  }
}

}  // namespace
}  // namespace morvantic::chart
