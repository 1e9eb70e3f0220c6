/*
 * Builds the image as text by appending elements in painting order, since later SVG elements cover
 * earlier ones: background, two charts, totals, legend. For each chart the peak month is found
 * first, and its value scales both the ticks and the bars, so that they agree. Positions come from
 * the shared layout constants, so a change to one of them moves the parts that depend on it
 * together.
 */
#include "chart/svg_chart.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "chart/chart_figures.h"
#include "chart/month_names.h"

namespace morvantic::chart {

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 660;
constexpr int kPlotLeft = 104;
constexpr int kSlot = 15;  // the width of one month
// Two units stay free on either side of a bar: 2 + 11 + 2 fills the slot of 15.
constexpr int kBarInset = 2;
constexpr int kBarWidth = 11;
constexpr int kYearWidth = kSlot * kMonthsPerYear;
constexpr int kPlotWidth = kYearWidth * kYears;
constexpr int kPlotHeight = 200;
constexpr int kChartHeight = 300;
constexpr int kTotalsColumn = kPlotLeft + kPlotWidth + 64;  // the centre of "All years"
constexpr std::size_t kLongestTotal = 15;                   // "999,999,999,999"

constexpr std::string_view kTextColour = "#222222";
constexpr std::string_view kLabelColour = "#444444";
constexpr std::string_view kBandColour = "#e8eef5";
constexpr std::string_view kGridColour = "#cfd6de";
constexpr std::string_view kApproximateColour = "#9b2c9b";
constexpr std::string_view kNegativeColour = "#c53030";

std::string_view barColour(Series series) {
  return series == Series::kFiles ? "#2b6cb0" : "#2f855a";
}

// A coordinate with at most three decimals and no trailing zeros.
std::string number(double value) {
  char text[32];
  // Three decimals guarantee a point at which the removal of zeros stops: 100 becomes "100.000",
  // then "100." and at last "100".
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  // A tiny negative such as -0.0001 is printed as "-0.000" and would otherwise end up as "-0".
  return out == "-0" ? "0" : out;
}

// The attributes and the content are inserted as they stand, so they must already be valid XML.
std::string text(double x, double y, std::string_view anchor, std::string_view attributes,
                 std::string_view content) {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" +
         std::string(anchor) + "\" " + std::string(attributes) + ">" + std::string(content) +
         "</text>\n";
}

// inside is markup for a child element, such as a month's title; when it is given, the rect gets
// an end tag instead of closing itself.
std::string rect(double x, double y, double width, double height, std::string_view fill,
                 std::string_view inside = {}) {
  std::string out = "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" +
                    number(width) + "\" height=\"" + number(height) + "\" fill=\"" +
                    std::string(fill) + "\"";
  if (inside.empty()) return out + "/>\n";
  return out + ">" + std::string(inside) + "</rect>\n";
}

std::string fillAttribute(std::string_view colour) {
  return "fill=\"" + std::string(colour) + "\"";
}

// The scale's step: 1, 2 or 5 times a power of ten, the smallest that reaches the peak in four
// steps or fewer, and never below one (the figures are whole numbers).
double tickStep(double peak) {
  // The peak must be above zero for the logarithm. A peak of 1446 gives rough 361.5 and power 100,
  // so 500 is the first step that suffices; a peak of 1 gives 0.5, which is raised to 1.
  const double rough = peak / 4;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= rough) return std::fmax(1.0, factor * power);
  // Ten times power exceeds rough by the arithmetic, so the loop has returned unless rounding in
  // log10 or pow got in the way.
  return std::fmax(1.0, 10 * power);
}

// The <title> of a month: "March 1992: 28 files, 1,446 K".
std::string monthTitle(const ReportTables& tables, int month) {
  const MonthFigures& figures = tables.months[static_cast<std::size_t>(month)];
  return "<title>" + monthName(month) + ": " + amountText(figures.files, Series::kFiles) + ", " +
         amountText(figures.kilobytes, Series::kKilobytes) + "</title>";
}

// Holds the tables by reference, so a Chart must not outlive them.
struct Chart {
  const ReportTables& tables;
  Series series;
  double top;  // the chart's top edge
  // The title takes 44 units above the plot, so a chart with its top at 8 has its baseline at 252.
  double baseline() const { return top + 44 + kPlotHeight; }
};

std::string bandsAndLabels(const Chart& chart) {
  std::string out;
  const double plotTop = chart.baseline() - kPlotHeight;
  for (int year = 0; year < kYears; ++year) {
    const double left = kPlotLeft + year * kYearWidth;
    // Every other year from 1990 gets a band, which reaches 40 units below the axis to lie behind
    // the month and year labels too.
    if (year % 2 == 0) out += rect(left, plotTop, kYearWidth, kPlotHeight + 40, kBandColour);
    out += text(left + kYearWidth / 2.0, chart.baseline() + 32, "middle",
                "font-size=\"13\" font-weight=\"bold\" " + fillAttribute(kTextColour),
                std::to_string(kFirstYear + year));
    for (int month = 0; month < kMonthsPerYear; ++month)
      out += text(left + month * kSlot + kSlot / 2.0, chart.baseline() + 15, "middle",
                  "font-size=\"10\" " + fillAttribute(kLabelColour),
                  std::string(1, kMonthInitials[static_cast<std::size_t>(month)]));
  }
  return out;
}

std::string scale(const Chart& chart, double peak) {
  std::string out;
  // Without a positive peak only the axes are drawn; this also keeps tickStep and the division
  // below defined.
  if (peak > 0) {
    const double step = tickStep(peak);
    // The small tolerance keeps a top tick that rounding has put a hair above the peak.
    for (double value = 0; value <= peak * (1 + 1e-9); value += step) {
      // Whole units keep the one-unit lines aligned: with peak 1446 and baseline 252, the tick for
      // 500 falls at 182.8 and is drawn at 183.
      const double y = std::round(chart.baseline() - value / peak * kPlotHeight);
      out += rect(kPlotLeft, y, kPlotWidth, 1, kGridColour);
      out += rect(kPlotLeft - 6, y, 6, 1, kLabelColour);
      out += text(kPlotLeft - 9, y + 4, "end", "font-size=\"11\" " + fillAttribute(kLabelColour),
                  scaleText(value));
    }
  }
  out += rect(kPlotLeft - 1, chart.baseline() - kPlotHeight, 1, kPlotHeight + 1, kTextColour);
  out += rect(kPlotLeft - 1, chart.baseline(), kPlotWidth + 1, 1, kTextColour);
  return out;
}

// A bar proportional to the peak, at least one unit high for a figure above zero; a mark
// under the axis for a figure below zero; nothing for an empty month.
std::string bar(const Chart& chart, int month, double peak) {
  const Figure& figure =
      figureOf(chart.tables.months[static_cast<std::size_t>(month)], chart.series);
  const double centre = kPlotLeft + month * kSlot + kSlot / 2.0;
  const std::string title = monthTitle(chart.tables, month);
  if (figure.value < 0) {
    // A triangle pointing down, two units below the baseline. For January 1990 in the upper chart
    // its corners are (107.5, 254), (115.5, 254) and (111.5, 259).
    const double y = chart.baseline() + 2;
    return "<polygon points=\"" + number(centre - 4) + "," + number(y) + " " + number(centre + 4) +
           "," + number(y) + " " + number(centre) + "," + number(y + 5) + "\" " +
           fillAttribute(kNegativeColour) + ">" + title + "</polygon>\n";
  }
  if (figure.value == 0 || peak <= 0) return {};
  // With a peak of 1446, a figure of 723 gives 100 units, while 1 gives 0.14 and is raised to 1 so
  // that it can be seen.
  const double height = std::fmax(1.0, figure.value / peak * kPlotHeight);
  std::string out = rect(kPlotLeft + month * kSlot + kBarInset, chart.baseline() - height,
                         kBarWidth, height, barColour(chart.series), title);
  if (!figure.exact)
    out += text(centre, chart.baseline() - height - 4, "middle",
                "font-size=\"12\" " + fillAttribute(kApproximateColour), "~");
  return out;
}

std::string drawChart(const Chart& chart) {
  // A negative index means that there is no peak month. The peak value is then 0, which leaves out
  // the ticks and the bars but not the marks for figures below zero.
  const int peak = peakMonth(chart.tables, chart.series);
  const Figure* peakFigure =
      peak < 0 ? nullptr
               : &figureOf(chart.tables.months[static_cast<std::size_t>(peak)], chart.series);
  const std::string title = chartTitle(chart.tables, chart.series, " \xe2\x80\x94 ");
  std::string out =
      text(kPlotLeft, chart.top + 20, "start",
           "font-size=\"15\" font-weight=\"bold\" " + fillAttribute(kTextColour), title);
  out += bandsAndLabels(chart);
  const double peakValue = peakFigure == nullptr ? 0 : peakFigure->value;
  out += scale(chart, peakValue);
  for (int month = 0; month < kMonths; ++month) out += bar(chart, month, peakValue);
  return out;
}

// top is the text line of the files row; the kilobytes row stands 18 units lower. With top at 604
// the "All years" heading lands at 584, level with the year labels of the lower chart (552 + 32).
std::string totals(const ReportTables& tables, double top) {
  const std::string label = "font-size=\"12\" " + fillAttribute(kTextColour);
  std::string out =
      text(kTotalsColumn, top - 20, "middle",
           "font-size=\"13\" font-weight=\"bold\" " + fillAttribute(kTextColour), "All years");
  for (const Series series : {Series::kFiles, Series::kKilobytes}) {
    const double y = top + (series == Series::kFiles ? 0 : 18);
    out +=
        text(kPlotLeft - 9, y, "end", label, series == Series::kFiles ? "Total files" : "Total K");
    for (int year = 0; year < kYears; ++year)
      out += text(kPlotLeft + year * kYearWidth + kYearWidth / 2.0, y, "middle", label,
                  figureText(figureOf(tables.yearTotals[static_cast<std::size_t>(year)], series),
                             kLongestTotal));
    out += text(kTotalsColumn, y, "middle", label,
                figureText(figureOf(tables.grandTotal, series), kLongestTotal));
  }
  return out;
}

// The marks that occur, explained under the totals.
std::string legend(const ReportTables& tables) {
  // Both notes share one line, so the first is anchored at the left edge of the plot and the
  // second at its right edge.
  const Marks marks = marksOf(tables);
  std::string out;
  const std::string label = "font-size=\"11\" " + fillAttribute(kLabelColour);
  if (marks.approximate)
    out += text(kPlotLeft, kHeight - 12, "start", label,
                "~ approximate: the report shows the figure in exponent form");
  if (marks.negative)
    out +=
        text(kPlotLeft + kPlotWidth, kHeight - 12, "end", label, "\xe2\x96\xbc below zero: no bar");
  return out;
}

}  // namespace

std::string drawSvgChart(const ReportTables& tables) {
  // The quotes inside close the width and open the height, so the string fits between the outer
  // quotes of the width attribute below.
  const std::string size = std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" viewBox=\"0 0 " +
         std::to_string(kWidth) + " " + std::to_string(kHeight) +
         "\" font-family=\"sans-serif\">\n";
  svg += "<title>Files and kilobytes per month, 1990-1993</title>\n";
  svg += rect(0, 0, kWidth, kHeight, "#ffffff");
  svg += drawChart({tables, Series::kFiles, 8});
  svg += drawChart({tables, Series::kKilobytes, 8 + kChartHeight});
  svg += totals(tables, 8 + 2 * kChartHeight - 4);
  svg += legend(tables);
  return svg + "</svg>\n";
}

}  // namespace morvantic::chart
