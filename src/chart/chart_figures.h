#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chart/report_tables.h"

namespace morvantic::chart {

// The two figures a month has, each drawn as a chart of its own.
enum class Series { kFiles, kKilobytes };

const Figure& figureOf(const MonthFigures& month, Series series);

// The months of the largest figure above zero (every one of equal ones), as indexes from
// January 1990 in order; none when no month has a figure above zero.
std::vector<int> peakMonths(const ReportTables& tables, Series series);

// The largest figure above zero of the series (0 when there is none) and the lowest below
// zero (0 when there is none).
double peakValue(const ReportTables& tables, Series series);
double lowestValue(const ReportTables& tables, Series series);

// Which marks the charts carry: a figure shown with "~" (in exponent form in the report, or
// shortened), a month below zero.
struct Marks {
  bool approximate = false;
  bool negative = false;
};
Marks marksOf(const ReportTables& tables);

// "March 1992"; with `brief`, "Mar 1992".
std::string monthName(int index, bool brief = false);

// The longest text of a figure: "999,999,999" or "~-1.24E+38".
inline constexpr std::size_t kLongestFigure = 11;

// The one text of a figure that every output shows: its digits with thousands separators,
// "~" in front of an approximate one ("1,446", "~12,350,000"). A figure whose text would be
// longer than kLongestFigure is shortened to three significant digits and a power of ten, and
// then carries "~" whether it was exact or not ("~2.31E+09").
std::string figureText(const Figure& figure);

// A round value of a scale: "12,000", from 10^9 on "2.00E+12" (a round value is exact).
std::string scaleText(double value);

// "28 files", "1 file", "~12,350,000 K": the figure's text and its unit.
std::string amountText(const Figure& figure, Series series);

// The months of the peak named: "June 1990", "June 1990 and May 1993", "A, B and C",
// "4 months" beyond three; with `brief`, the short month names.
std::string peakNames(const std::vector<int>& months, bool brief);

// "Files per month, 1990-1993", the separator, and "peak: March 1992, 28 files" (or, without
// a month above zero, "no files dated 1990-1993"), in the first of ever shorter forms that
// takes at most `width` characters.
std::string chartTitle(const ReportTables& tables, Series series, std::string_view separator,
                       std::size_t width = std::string::npos);

// The files and kilobytes that "All years" holds beyond the four years' totals: the files of
// other years. Both are zero when there are none.
MonthFigures otherYears(const ReportTables& tables);

// "All years holds 2 files of other years (483 K)", or nothing when there are none.
std::string otherYearsNote(const ReportTables& tables);

}  // namespace morvantic::chart
