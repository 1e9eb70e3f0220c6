#pragma once

#include <array>
#include <string>

namespace morvantic::chart {

// One figure of a report's tables, as the report printed it.
struct Figure {
  double value = 0;     // the printed text read as a number
  std::string decimal;  // the same value in plain decimal digits: "1446", "-5", "12350000"
  bool exact = true;    // false where the report printed it in exponent form
};

struct MonthFigures {
  Figure files;
  Figure kilobytes;
};

inline constexpr int kFirstYear = 1990;
inline constexpr int kYears = 4;
inline constexpr int kMonthsPerYear = 12;
inline constexpr int kMonths = kYears * kMonthsPerYear;

// The figures of a complete report: the 48 months from January 1990 on, each year's totals,
// and the grand totals (which count the files of other years too).
struct ReportTables {
  std::array<MonthFigures, kMonths> months;
  std::array<MonthFigures, kYears> yearTotals;
  MonthFigures grandTotal;
};

}  // namespace morvantic::chart
