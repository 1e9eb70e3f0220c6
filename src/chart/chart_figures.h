#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "chart/report_tables.h"

namespace morvantic::chart {

// The two figures a month has, each drawn as a chart of its own.
enum class Series { kFiles, kKilobytes };

const Figure& figureOf(const MonthFigures& month, Series series);

// The month of the largest figure above zero (the earliest of equal ones), as an index from
// January 1990; -1 when no month has a figure above zero.
int peakMonth(const ReportTables& tables, Series series);

// Which marks the charts carry: months with a figure in exponent form, figures below zero.
struct Marks {
  bool approximate = false;
  bool negative = false;
};
Marks marksOf(const ReportTables& tables);

// "March 1992".
std::string monthName(int index);

// The figure with thousands separators, "~" in front of an approximate one: "1,446",
// "~12,350,000". Longer than `width`, it is shortened to three significant digits and a power
// of ten ("~1.24E+38").
std::string figureText(const Figure& figure, std::size_t width = std::string::npos);

// A whole number with thousands separators ("12,000"), for the scale of a chart; from 10^12
// with three significant digits and a power of ten.
std::string scaleText(double value);

// "Files per month, 1990-1993", the separator, and "peak: March 1992, 28 files" (or, without
// a month above zero, "no files dated 1990-1993").
std::string chartTitle(const ReportTables& tables, Series series, std::string_view separator);

// "28 files", "1 file", "about 12,350,000 K".
std::string amountText(const Figure& figure, Series series);

}  // namespace morvantic::chart
