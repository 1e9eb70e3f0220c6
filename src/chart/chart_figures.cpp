/*
 * Turns the report's tables into the values and wordings of the charts. The functions keep no
 * state and work from the tables or figures passed in. Text is built in layers, from grouped
 * digits through figureText and amountText to the title and the note, so a figure reads the same
 * in all of them.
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
  if (!decimal.empty() && decimal[0] == '-') {
    sign = "-";
    decimal.remove_prefix(1);
  }
  const std::size_t point = decimal.find('.');
  const std::string_view integers = decimal.substr(0, point);
  std::string grouped;
  for (std::size_t i = 0; i < integers.size(); ++i) {
    // In "1234567" a comma goes in before i = 1 and i = 4, where six and three digits are left.
    // The test i > 0 keeps "123456" from starting with a comma.
    if (i > 0 && (integers.size() - i) % 3 == 0) grouped += ',';
    grouped += integers[i];
  }
  if (point != std::string_view::npos) grouped += decimal.substr(point);
  return sign + grouped;
}

std::string shortened(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2E", value);
  return text;
}

const MonthFigures& monthAt(const ReportTables& tables, int index) {
  return tables.months[static_cast<std::size_t>(index)];
}

}  // namespace

const Figure& figureOf(const MonthFigures& month, Series series) {
  return series == Series::kFiles ? month.files : month.kilobytes;
}

double peakValue(const ReportTables& tables, Series series) {
  double peak = 0;
  for (const MonthFigures& month : tables.months)
    peak = std::fmax(peak, figureOf(month, series).value);
  return peak;
}

double lowestValue(const ReportTables& tables, Series series) {
  double lowest = 0;
  for (const MonthFigures& month : tables.months)
    lowest = std::fmin(lowest, figureOf(month, series).value);
  return lowest;
}

std::vector<int> peakMonths(const ReportTables& tables, Series series) {
  const double peak = peakValue(tables, series);
  std::vector<int> months;
  // The exact comparison is sound because the peak is a copy of one of these values, not a
  // computed one. Without the test on the peak, a table whose largest value is 0 would list its
  // zero months as peaks.
  for (int i = 0; i < kMonths && peak > 0; ++i)
    if (figureOf(monthAt(tables, i), series).value == peak) months.push_back(i);
  return months;
}

Marks marksOf(const ReportTables& tables) {
  Marks marks;
  const auto mark = [&](const MonthFigures& figures, bool month) {
    for (const Series series : {Series::kFiles, Series::kKilobytes}) {
      const Figure& figure = figureOf(figures, series);
      // The finished text is tested instead of figure.exact, because an exact figure that is too
      // long also gets a "~": 2310000000 reads "~2.31E+09".
      marks.approximate = marks.approximate || figureText(figure)[0] == '~';
      marks.negative = marks.negative || (month && figure.value < 0);
    }
  };
  for (const MonthFigures& month : tables.months) mark(month, true);
  for (const MonthFigures& year : tables.yearTotals) mark(year, false);
  mark(tables.grandTotal, false);
  return marks;
}

std::string monthName(int index, bool brief) {
  // Index 26 gives 26 % 12 = 2, March, and 26 / 12 = 2 years after the first: "March 1992".
  const std::string_view name = kMonthNames[static_cast<std::size_t>(index % kMonthsPerYear)];
  return std::string(brief ? name.substr(0, 3) : name) + " " +
         std::to_string(kFirstYear + index / kMonthsPerYear);
}

std::string figureText(const Figure& figure) {
  const std::string text = (figure.exact ? "" : "~") + groupDigits(figure.decimal);
  // The limit covers the commas and the "~". An exact 123456789 fills it with 11 characters, while
  // an approximate one needs 12 and becomes "~1.23E+08".
  return text.size() <= kLongestFigure ? text : "~" + shortened(figure.value);
}

std::string scaleText(double value) {
  // The magnitude decides, so scale values below zero change form at the same size as those above
  // it.
  if (std::fabs(value) >= 1e9) return shortened(value);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.0f", value);
  return groupDigits(digits);
}

std::string amountText(const Figure& figure, Series series) {
  const std::string text = figureText(figure);
  if (series == Series::kKilobytes) return text + " K";
  // The text is compared, not the value, so an approximate "~1" takes the plural.
  return text + (text == "1" ? " file" : " files");
}

std::string peakNames(const std::vector<int>& months, bool brief) {
  if (months.size() > 3) return std::to_string(months.size()) + " months";
  std::string names;
  for (std::size_t i = 0; i < months.size(); ++i) {
    if (i > 0) names += i + 1 == months.size() ? " and " : ", ";
    names += monthName(months[i], brief);
  }
  return names;
}

std::string chartTitle(const ReportTables& tables, Series series, std::string_view separator,
                       std::size_t width) {
  const std::string name = series == Series::kFiles ? "Files" : "Kilobytes";
  const std::vector<int> peak = peakMonths(tables, series);
  std::vector<std::string> tails;
  if (peak.empty()) {
    tails.push_back(series == Series::kFiles ? "no files dated 1990-1993" : "no month above 0 K");
  } else {
    const std::string amount = amountText(figureOf(monthAt(tables, peak.front()), series), series);
    const std::string label = peak.size() == 1 ? "peak: " : "peaks: ";
    // The tails go from long to short: full month names, short ones, then no names at all. The
    // loop below relies on this order.
    for (const bool brief : {false, true})
      tails.push_back(label + peakNames(peak, brief).append(", ").append(amount));
    tails.push_back(peak.size() == 1 ? label + amount
                                     : label + std::to_string(peak.size()) + " months, " + amount);
  }
  std::string title;
  // The long heading is tried with every tail before the short one, so the peak's wording shrinks
  // before the heading does. If nothing fits, the last title tried is cut to the width.
  for (const std::string& head : {name + " per month, 1990-1993", name})
    for (const std::string& tail : tails) {
      title = head;
      title.append(separator).append(tail);
      if (title.size() <= width) return title;
    }
  return title.substr(0, width);
}

MonthFigures otherYears(const ReportTables& tables) {
  MonthFigures other;
  for (const Series series : {Series::kFiles, Series::kKilobytes}) {
    const Figure& all = figureOf(tables.grandTotal, series);
    double value = all.value;
    // One approximate total is enough to make the difference approximate.
    bool exact = all.exact;
    for (const MonthFigures& year : tables.yearTotals) {
      value -= figureOf(year, series).value;
      exact = exact && figureOf(year, series).exact;
    }
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", value);
    Figure& figure = series == Series::kFiles ? other.files : other.kilobytes;
    // A negative zero equals 0 but would print as "-0", so a zero is written out afresh.
    figure = {value == 0 ? 0.0 : value, value == 0 ? "0" : digits, exact};
  }
  return other;
}

std::string otherYearsNote(const ReportTables& tables) {
  const MonthFigures other = otherYears(tables);
  // The file count alone decides; a difference in kilobytes without files gives no note.
  if (other.files.value <= 0) return {};
  return "All years holds " + amountText(other.files, Series::kFiles) + " of other years (" +
         amountText(other.kilobytes, Series::kKilobytes) + ")";
}

}  // namespace morvantic::chart
