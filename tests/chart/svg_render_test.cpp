// The SVG as two renderers draw it: librsvg (rsvg-convert) and headless Chromium.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "chart/bar_measure.h"
#include "chart/chart_harness.h"
#include "support/png_image.h"
#include "support/temp_folder.h"

namespace morvantic::chart {
namespace {

// Draws the chart binary's SVG with two separate renderers and compares the pictures by the bars
// of each colour found in them. A report goes through svgOfReport, whose Rendered carries the SVG
// and its viewBox size to librsvgPng and chromiumPng; both ask for that width, so bars compare in
// pixels without scaling. Files pass through the test's own scratch folder. A renderer that is
// missing gives an empty optional, and the test then skips instead of failing.
struct Rendered {
  std::string svg;
  int width = 0;
  int height = 0;
};

// The viewBox has to start at 0 0 and hold whole numbers. An ASSERT cannot leave a function that
// returns a value, so after a failed match the run goes on to std::stoi, which throws on the empty
// group and ends the test.
Rendered svgOfReport(const TempFolder& scratch, const std::string& report) {
  const ChartRun run =
      runChartBinary({"--svg", scratch.write("REPORT.TXT", report)}, scratch.path());
  EXPECT_EQ(run.status, 0) << run.err;
  std::smatch box;
  EXPECT_TRUE(std::regex_search(run.out, box, std::regex(R"re(viewBox="0 0 (\d+) (\d+)")re")));
  return {run.out, std::stoi(box[1]), std::stoi(box[2])};
}

// Chromium's screenshot of the SVG in a window of its viewBox's size; none when Chromium is
// missing or cannot start here.
std::optional<PngImage> chromiumPng(const TempFolder& scratch, const Rendered& chart, bool dark) {
  const std::string chromium = findOnPath("chromium");
  const std::string timeout = findOnPath("timeout");
  if (chromium.empty() || timeout.empty()) return std::nullopt;
  // Gives "profile-0" for light and "profile-1" for dark, so neither run starts from the other's
  // profile.
  const std::string profile = scratch.at("profile-" + std::to_string(dark));
  const std::string png = scratch.at(dark ? "chromium-dark.png" : "chromium.png");
  std::vector<std::string> arguments = {
      timeout,
      "120",
      chromium,
      "--headless",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--hide-scrollbars",
      "--user-data-dir=" + profile,
      "--window-size=" + std::to_string(chart.width) + "," + std::to_string(chart.height),
      "--screenshot=" + png,
      "file://" + scratch.write("chart.svg", chart.svg)};
  // Chromium's sandbox refuses to start for root; the flags go after the program's name.
  if (dark) arguments.insert(arguments.begin() + 3, "--force-dark-mode");
  // Position 3 comes after timeout, "120" and chromium; a flag at 1 or 2 would be read by timeout
  // itself.
  if (::geteuid() == 0) arguments.insert(arguments.begin() + 3, "--no-sandbox");
  runTool(arguments);
  return readPng(png);
}

std::optional<PngImage> librsvgPng(const TempFolder& scratch, const Rendered& chart) {
  const std::string renderer = findOnPath("rsvg-convert");
  if (renderer.empty()) return std::nullopt;
  const std::string png = scratch.at("librsvg.png");
  runTool({renderer, "-f", "png", "-w", std::to_string(chart.width), "-o", png,
           scratch.write("chart.svg", chart.svg)});
  return readPng(png);
}

// March 1990 holds -2500 K, which gives the colour for bars below zero something to measure. July
// 1991 and December 1993 tie for the most files at 657, and 1 K stands against a peak of 9000 K.
std::string reportWithBarsBelowZero() {
  DateTallies tallies;
  setMonth(tallies, 90, 1, 500, 9000);
  setMonth(tallies, 90, 3, 3, -2500);
  setMonth(tallies, 91, 7, 657, 1);
  setMonth(tallies, 93, 12, 657, 4500);
  return reportOf(tallies);
}

TEST(SvgRenderers, DrawTheBarsInTheSamePlacesWithinTwoPixels) {
  TempFolder scratch;
  const std::vector<std::string> reports = {
      fileText(std::string(MORVANTIC_EXAMPLES) + "/SAMPLE.RPT"), reportWithBarsBelowZero()};
  for (const std::string& report : reports) {
    const Rendered chart = svgOfReport(scratch, report);
    const std::optional<PngImage> rsvg = librsvgPng(scratch, chart);
    if (!rsvg) GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin)";
    const std::optional<PngImage> chromium = chromiumPng(scratch, chart, false);
    if (!chromium) GTEST_SKIP() << "headless Chromium is not installed or cannot start here";
    ASSERT_EQ(chromium->width, rsvg->width);
    // The bars of files, of kilobytes and below zero.
    for (const char* fill : {"#2b6cb0", "#2f855a", "#c53030"}) {
      const std::vector<MeasuredBar> a = measureBars(*rsvg, colourOf(fill));
      const std::vector<MeasuredBar> b = measureBars(*chromium, colourOf(fill));
      // The loop below indexes b by a's positions, so unequal counts have to stop the test first.
      ASSERT_EQ(a.size(), b.size()) << fill;
      // Only the colour for bars below zero may be absent. The std::string makes this a comparison
      // of text, not of pointers.
      EXPECT_FALSE(a.empty() && std::string(fill) != "#c53030") << fill;
      for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].left, b[i].left, 2) << fill << " bar " << i;
        EXPECT_NEAR(a[i].width, b[i].width, 2) << fill << " bar " << i;
        EXPECT_NEAR(a[i].height, b[i].height, 2) << fill << " bar " << i;
      }
    }
  }
}

TEST(SvgRenderers, ChromiumDrawsTheDarkSchemeWhereTheReaderAsksForIt) {
  TempFolder scratch;
  const Rendered chart =
      svgOfReport(scratch, fileText(std::string(MORVANTIC_EXAMPLES) + "/SAMPLE.RPT"));
  const std::optional<PngImage> light = chromiumPng(scratch, chart, false);
  const std::optional<PngImage> dark = chromiumPng(scratch, chart, true);
  if (!light || !dark) GTEST_SKIP() << "headless Chromium is not installed or cannot start here";
  const auto brightness = [](const PngImage::Pixel& p) { return p.r + p.g + p.b; };
  // The sum runs from 0 to 765: the pixel near the corner, taken as background, must be above 720
  // in light and below 180 in dark.
  EXPECT_GT(brightness(light->at(2, 2)), 3 * 240);
  EXPECT_LT(brightness(dark->at(2, 2)), 3 * 60);
  // The light bars are gone from the dark picture: it has bars of its own colours.
  EXPECT_FALSE(measureBars(*light, colourOf("#2b6cb0")).empty());
  EXPECT_TRUE(measureBars(*dark, colourOf("#2b6cb0")).empty());
  // Without this check a picture with no bars at all would pass the one before.
  EXPECT_FALSE(measureBars(*dark, colourOf("#6aa8ff")).empty());
}

}  // namespace
}  // namespace morvantic::chart
