/*
 * Builds one SVG string with two stacked bar charts, a totals block and a legend. drawSvgChart
 * settles the legend first because its line count sets the image height, then chartOf turns each
 * series' extremes into a scale that the drawing helpers share through a Chart. SVG paints in
 * document order, so the bands come before the gridlines and the gridlines before the bars.
 * Colours are written as attributes for the light scheme, with classes by which the style sheet
 * overrides them in the dark one.
 */
#include "chart/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "chart/chart_figures.h"
#include "chart/month_names.h"
#include "chart/svg_markup.h"
#include "chart/svg_summary.h"

namespace morvantic::chart {

namespace {

constexpr int kWidth = 790;
constexpr int kPlotLeft = 96;
constexpr int kSlot = 12;  // the width of one month
// Inset, bar and an equal inset on the right fill the slot: 2 + 8 + 2 = 12.
constexpr int kBarInset = 2;
constexpr int kBarWidth = 8;
constexpr int kYearWidth = kSlot * kMonthsPerYear;
constexpr int kPlotWidth = kYearWidth * kYears;
// 180 divides evenly by one to six intervals, the number scaleStep aims at, so gridlines then land
// on whole coordinates.
constexpr int kPlotHeight = 180;
// Holds 50 units for the title, 180 for the plot and 54 for the labels under it, which leaves 16
// before whatever follows.
constexpr int kChartHeight = 300;
constexpr int kTotalsColumn = kPlotLeft + kPlotWidth + 58;  // the centre of "All years"

// The light colours; the style gives the dark ones by the same classes.
constexpr std::string_view kStyle =
    "<style>\n"
    "@media (prefers-color-scheme: dark) {\n"
    "  .background { fill: #16191d; } .text { fill: #e8eaed; } .label { fill: #b4bcc6; }\n"
    "  .band { fill: #222a33; } .grid { fill: #3b4552; } .axis { fill: #e8eaed; }\n"
    "  .files { fill: #6aa8ff; } .kilobytes { fill: #5fd08f; } .negative { fill: #ff7b72; }\n"
    "  .approximate { fill: #e38ee3; }\n"
    "}\n"
    "</style>\n";

// svgText copies these strings into the tag unescaped, so they must be well-formed attributes. A
// CSS rule beats a presentation attribute, which lets the dark style replace the fill.
const std::string kTitleStyle =
    "font-size=\"20\" font-weight=\"bold\" class=\"text\" fill=\"#222222\"";
const std::string kYearStyle =
    "font-size=\"18\" font-weight=\"bold\" class=\"text\" fill=\"#222222\"";
const std::string kTextStyle = "font-size=\"17\" class=\"text\" fill=\"#222222\"";
const std::string kLabelStyle = "font-size=\"16\" class=\"label\" fill=\"#444444\"";
const std::string kApproximateStyle = "font-size=\"16\" class=\"approximate\" fill=\"#9b2c9b\"";
const std::string kNegativeStyle = "font-size=\"16\" class=\"negative\" fill=\"#a12626\"";

// The names must match the selectors in kStyle, or the bars keep their light colour in the dark
// scheme.
std::string_view barClass(Series series) {
  return series == Series::kFiles ? "files" : "kilobytes";
}
std::string_view barColour(Series series) {
  return series == Series::kFiles ? "#2b6cb0" : "#2f855a";
}

// The scale's step: 1, 2, 2.5 or 5 times a power of ten (2.5 from 25 up, since the figures are
// whole numbers), the smallest that spans the figures in six steps or fewer.
double scaleStep(double peak, double lowest) {
  // Steps are tried in rising order, so the first that fits is the smallest. For a peak of 130 and
  // nothing below zero, 10 needs 13 steps, 20 needs 7 and 25 needs 6, so 25 is returned.
  for (double power = 1;; power *= 10)
    for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
      const double step = factor * power;
      if (factor == 2.5 && power < 10) continue;
      // Each side is rounded up by itself because the axis must lie on a gridline. The test for an
      // infinite step ends the loop when no finite step fits.
      if (std::ceil(peak / step) + std::ceil(lowest / step) <= 6 || !std::isfinite(step))
        return step;
    }
}

// The <title> of a month: "March 1992: 28 files, 1,446 K".
std::string monthTitle(const ReportTables& tables, int month) {
  const MonthFigures& figures = tables.months[static_cast<std::size_t>(month)];
  return "<title>" + monthName(month) + ": " + amountText(figures.files, Series::kFiles) + ", " +
         amountText(figures.kilobytes, Series::kKilobytes) + "</title>";
}

// The geometry of one series, in SVG units with y growing downwards. It refers to the tables
// without owning them, so they must outlive it. chartOf fills the members by position, so their
// order matters there.
struct Chart {
  const ReportTables& tables;
  Series series;
  double top;      // the chart's top edge
  double step;     // the value between gridlines
  int above;       // the gridlines over the axis
  int below;       // the gridlines under it
  double perUnit;  // the height of one unit of the figures

  double plotTop() const { return top + 50; }
  // The axis lies as far under the plot's top as the gridlines over it reach.
  double baseline() const { return plotTop() + above * step * perUnit; }
  double plotBottom() const { return plotTop() + kPlotHeight; }
  double y(double value) const { return baseline() - value * perUnit; }
};

// With a peak of 28 and a lowest figure of -5, the step is 10 with 3 gridlines above and 1 below,
// so a unit is 180 / 40 = 4.5 high and the axis lies 135 under the plot's top.
Chart chartOf(const ReportTables& tables, Series series, double top) {
  const double peak = peakValue(tables, series);
  const double lowest = -lowestValue(tables, series);
  const double step = scaleStep(peak, lowest);
  // At least one interval stays above the axis, so a chart of zeros still has a height to divide
  // by.
  const int above = std::max(1, static_cast<int>(std::ceil(peak / step)));
  const int below = static_cast<int>(std::ceil(lowest / step));
  return {tables, series, top, step, above, below, kPlotHeight / ((above + below) * step)};
}

std::string bandsAndLabels(const Chart& chart) {
  std::string out;
  for (int year = 0; year < kYears; ++year) {
    const double left = kPlotLeft + year * kYearWidth;
    if (year % 2 == 0)
      out += svgRect(left, chart.plotTop(), kYearWidth, kPlotHeight + 54, "#e8eef5", "band");
    // SVG places text by its baseline, so the year stands on the band's bottom edge, 54 under the
    // plot.
    out += svgText(left + kYearWidth / 2.0, chart.plotBottom() + 54, "middle", kYearStyle,
                   std::to_string(kFirstYear + year));
    // Every third initial keeps them legible where the image is drawn small.
    for (int month = 0; month < kMonthsPerYear; month += 3)
      out += svgText(left + month * kSlot + kSlot / 2.0, chart.plotBottom() + 30, "middle",
                     kLabelStyle, std::string(1, kMonthInitials[static_cast<std::size_t>(month)]));
  }
  return out;
}

std::string scale(const Chart& chart) {
  std::string out;
  for (int line = -chart.below; line <= chart.above; ++line) {
    const double value = line * chart.step;
    // Rounding keeps a line one unit thick from being blurred across two pixel rows at natural
    // size.
    const double y = std::round(chart.y(value));
    out += svgRect(kPlotLeft, y, kPlotWidth, 1, "#cfd6de", "grid");
    out += svgRect(kPlotLeft - 6, y, 6, 1, "#444444", "label");
    // The 5 units down bring the middle of the digits, not their baseline, level with the
    // gridline.
    out += svgText(kPlotLeft - 9, y + 5, "end", kLabelStyle, scaleText(value));
  }
  out += svgRect(kPlotLeft - 1, chart.plotTop(), 1, kPlotHeight + 1, "#222222", "axis");
  // Drawn after the gridlines, so the dark axis covers the pale line at zero.
  out += svgRect(kPlotLeft - 1, chart.baseline(), kPlotWidth + 1, 1, "#222222", "axis");
  return out;
}

// A month: its tooltip over the chart's full height, and its bar (at least one unit high for a
// figure that is not zero), marked "~" where approximate. A named month (the peak, or one below
// zero) has its figure over its bar, or over the axis above its bar below zero.
std::string month(const Chart& chart, int month, bool named) {
  const Figure& figure =
      figureOf(chart.tables.months[static_cast<std::size_t>(month)], chart.series);
  const double left = kPlotLeft + month * kSlot;
  const double centre = left + kSlot / 2.0;
  std::string out = "<g>" + monthTitle(chart.tables, month) + "\n";
  // The fill's quote closes the attribute and adds a fill-opacity of 0. A transparent fill still
  // catches the pointer, where a fill of "none" would not, so months without a bar show their
  // tooltip too. The 36 extra units take in the initials.
  out += svgRect(left, chart.plotTop(), kSlot, chart.plotBottom() - chart.plotTop() + 36,
                 "#000000\" fill-opacity=\"0", "hit");
  // On a scale reaching 12,500,000 a figure of 1,446 would be 0.02 units high, so it is raised to
  // 1. A zero figure enters neither branch below and gets no bar.
  const double height = std::fmax(1.0, std::fabs(figure.value) * chart.perUnit);
  const std::string text = figureText(figure);
  if (figure.value > 0) {
    const double top = chart.baseline() - height;
    out += svgRect(left + kBarInset, top, kBarWidth, height, barColour(chart.series),
                   barClass(chart.series));
    if (named)
      out += svgText(centre, top - 6, "middle", kTextStyle, text);
    else if (!figure.exact)
      out += svgText(centre, top - 5, "middle", kApproximateStyle, "~");
  } else if (figure.value < 0) {
    // One unit lower than the baseline, so the bar starts under the axis line instead of covering
    // it.
    const double top = chart.baseline() + 1;
    out += svgRect(left + kBarInset, top, kBarWidth, height, "#c53030", "negative");
    out += svgText(centre, top + height + 13, "middle", kNegativeStyle,
                   figure.exact ? "\xe2\x96\xbc" : "~\xe2\x96\xbc");
    if (named) out += svgText(centre, chart.baseline() - 6, "middle", kNegativeStyle, text);
  }
  return out + "</g>\n";
}

std::string drawChart(const Chart& chart) {
  const std::vector<int> peaks = peakMonths(chart.tables, chart.series);
  std::string out = svgText(kPlotLeft, chart.top + 20, "start", kTitleStyle,
                            chartTitle(chart.tables, chart.series, " \xe2\x80\x94 "));
  out += bandsAndLabels(chart) + scale(chart);
  // A month is named unless a named one of its kind stands too close for both labels.
  int lastPeak = -kMonths, lastBelow = -kMonths;
  // Both trackers start 48 months back, so a candidate in the first month passes the distance
  // test.
  for (int m = 0; m < kMonths; ++m) {
    const double value =
        figureOf(chart.tables.months[static_cast<std::size_t>(m)], chart.series).value;
    // Peaks and months below zero are tracked apart, so a label of one kind does not suppress one
    // of the other.
    int& last = value < 0 ? lastBelow : lastPeak;
    const bool candidate = value < 0 || std::find(peaks.begin(), peaks.end(), m) != peaks.end();
    // The distance runs from the last named month, not the last candidate: of peaks at months 10,
    // 13 and 16, 13 is skipped and 16 is named.
    const bool named = candidate && m - last > 3;
    if (named) last = m;
    out += month(chart, m, named);
  }
  return out;
}

std::string totals(const ReportTables& tables, double top) {
  std::string out = svgText(kTotalsColumn, top, "middle", kYearStyle, "All years");
  for (const Series series : {Series::kFiles, Series::kKilobytes}) {
    const double y = top + (series == Series::kFiles ? 24 : 46);
    out += svgText(kPlotLeft - 9, y, "end", kTextStyle,
                   series == Series::kFiles ? "Total files" : "Total K");
    // Each total is centred on its year's band, so the columns line up with the charts above.
    for (int year = 0; year < kYears; ++year)
      out +=
          svgText(kPlotLeft + year * kYearWidth + kYearWidth / 2.0, y, "middle", kTextStyle,
                  figureText(figureOf(tables.yearTotals[static_cast<std::size_t>(year)], series)));
    out += svgText(kTotalsColumn, y, "middle", kTextStyle,
                   figureText(figureOf(tables.grandTotal, series)));
  }
  return out;
}

// The marks that occur and what "All years" holds, explained, one to a line.
std::vector<std::string> legendLines(const ReportTables& tables) {
  // A chart without marks or other years yields no lines, and the image is then just as tall as
  // its totals need.
  const Marks marks = marksOf(tables);
  std::vector<std::string> lines;
  if (marks.approximate)
    lines.push_back("~ approximate: in exponent form in the report, or shortened");
  if (marks.negative) lines.push_back("\xe2\x96\xbc below zero: a bar under the axis");
  const std::string other = otherYearsNote(tables);
  if (!other.empty()) lines.push_back(other);
  return lines;
}

}  // namespace

std::string drawSvgChart(const ReportTables& tables) {
  const std::vector<std::string> legend = legendLines(tables);
  const double totalsTop = 8 + 2 * kChartHeight + 14;
  // The height is 690 plus 22 for each legend line. The first line stands at 622 + 78 = 700, so
  // the last one keeps 12 units under it. Change the 78 or the 22 below together with this sum.
  const int height = static_cast<int>(totalsTop) + 60 + 22 * static_cast<int>(legend.size()) + 8;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" viewBox=\"0 0 " +
         std::to_string(kWidth) + " " + std::to_string(height) +
         "\" style=\"max-width: 960px\" font-family=\"sans-serif\" role=\"img\" "
         "aria-labelledby=\"chart-title chart-desc\">\n";
  svg += "<title id=\"chart-title\">Files and kilobytes per month, 1990-1993</title>\n";
  svg += "<desc id=\"chart-desc\">" + xmlText(svgSummary(tables)) + "</desc>\n";
  svg += kStyle;
  // Painted first, since it would cover anything written before it.
  svg += svgRect(0, 0, kWidth, height, "#ffffff", "background");
  svg += drawChart(chartOf(tables, Series::kFiles, 8));
  svg += drawChart(chartOf(tables, Series::kKilobytes, 8 + kChartHeight));
  svg += totals(tables, totalsTop);
  for (std::size_t i = 0; i < legend.size(); ++i)
    svg += svgText(kPlotLeft, totalsTop + 78 + 22 * static_cast<double>(i), "start", kLabelStyle,
                   legend[i]);
  return svg + "</svg>\n";
}

}  // namespace morvantic::chart
