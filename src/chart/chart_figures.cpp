/*
 * Picks figures out of the report's tables and words them for the charts. A figure's digits are
 * taken from its decimal text, while the double beside it serves for comparing and for the
 * shortened form. figureText and amountText both go through digitsText and differ in how they mark
 * an inexact figure. chartTitle joins peakMonth, monthName and amountText into one line.
 */
#include "chart/chart_figures.h"

#include <cmath>
#include <cstdio>

#include "chart/month_names.h"

namespace morvantic::chart {

namespace {

// Puts a "," in front of each group of three integer digits counted from the right.
std::string groupDigits(std::string_view decimal) {
  std::string sign;
  // The sign is set aside because it would be counted as a digit: "-123456" would become
  // "-,123,456".
  if (!decimal.empty() && decimal[0] == '-') {
    sign = "-";
    decimal.remove_prefix(1);
  }
  const std::size_t point = decimal.find('.');
  const std::string_view integers = decimal.substr(0, point);
  std::string grouped;
  for (std::size_t i = 0; i < integers.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in "12350000" at i =
    // 2 (six left) and i = 5 (three left), giving 12,350,000. Without i > 0, "123456" would begin
    // with a comma.
    if (i > 0 && (integers.size() - i) % 3 == 0) grouped += ',';
    grouped += integers[i];
  }
  if (point != std::string_view::npos) grouped += decimal.substr(point);
  return sign + grouped;
}

// The digits with their separators; shortened to three significant digits and a power of ten
// where they would take more than `width` characters.
std::string digitsText(const Figure& figure, std::size_t width) {
  std::string text = groupDigits(figure.decimal);
  if (text.size() <= width) return text;
  char shortened[32];
  std::snprintf(shortened, sizeof shortened, "%.2E", figure.value);
  return shortened;
}

// The longest figure that a title names in full: 999,999,999,999.
constexpr std::size_t kLongestAmount = 15;

}  // namespace

const Figure& figureOf(const MonthFigures& month, Series series) {
  return series == Series::kFiles ? month.files : month.kilobytes;
}

int peakMonth(const ReportTables& tables, Series series) {
  int peak = -1;
  for (int i = 0; i < kMonths; ++i) {
    const double value = figureOf(tables.months[static_cast<std::size_t>(i)], series).value;
    // The strict comparison keeps the earlier of equal months: figures 5, 28, 28 give index 1.
    if (value > 0 &&
        (peak < 0 || value > figureOf(tables.months[static_cast<std::size_t>(peak)], series).value))
      peak = i;
  }
  return peak;
}

Marks marksOf(const ReportTables& tables) {
  Marks marks;
  for (const MonthFigures& month : tables.months)
    for (const Series series : {Series::kFiles, Series::kKilobytes}) {
      // Both series feed the same marks, so one inexact or negative figure in either sets the mark
      // for the whole report.
      marks.approximate = marks.approximate || !figureOf(month, series).exact;
      marks.negative = marks.negative || figureOf(month, series).value < 0;
    }
  return marks;
}

// Index 26 is month 26 % 12 = 2, March, of year 1990 + 26 / 12 = 1992. The index must not be
// negative, so peakMonth's -1 has to be caught before the call.
std::string monthName(int index) {
  return std::string(kMonthNames[static_cast<std::size_t>(index % kMonthsPerYear)]) + " " +
         std::to_string(kFirstYear + index / kMonthsPerYear);
}

std::string figureText(const Figure& figure, std::size_t width) {
  const std::string mark = figure.exact ? "" : "~";
  // The "~" takes its place out of the width. An approximate figure needs a width of at least 1,
  // since the unsigned subtraction would wrap below zero; the default npos stays huge and shortens
  // nothing.
  return mark + digitsText(figure, width - mark.size());
}

std::string scaleText(double value) {
  char digits[64];
  std::snprintf(digits, sizeof digits, value < 1e12 ? "%.0f" : "%.2E", value);
  return value < 1e12 ? groupDigits(digits) : digits;
}

std::string amountText(const Figure& figure, Series series) {
  std::string text = figure.exact ? "" : "about ";
  text += digitsText(figure, kLongestAmount);
  if (series == Series::kKilobytes) return text + " K";
  // The singular needs an exact 1; an approximate one reads "about 1 files".
  return text + (figure.exact && figure.value == 1 ? " file" : " files");
}

std::string chartTitle(const ReportTables& tables, Series series, std::string_view separator) {
  std::string title = series == Series::kFiles ? "Files" : "Kilobytes";
  title += " per month, 1990-1993";
  title += separator;
  const int peak = peakMonth(tables, series);
  if (peak < 0)
    return title + (series == Series::kFiles ? "no files dated 1990-1993" : "no month above 0 K");
  const Figure& top = figureOf(tables.months[static_cast<std::size_t>(peak)], series);
  return title + "peak: " + monthName(peak) + ", " + amountText(top, series);
}

}  // namespace morvantic::chart
