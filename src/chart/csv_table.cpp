/*
 * Writes the tables as CSV: a heading, then one row per month in index order, each line ending in
 * CR LF.
 */
#include "chart/csv_table.h"

namespace morvantic::chart {

std::string writeCsv(const ReportTables& tables) {
  std::string csv = "year,month,files,kilobytes,exact\r\n";
  for (int i = 0; i < kMonths; ++i) {
    const MonthFigures& month = tables.months[static_cast<std::size_t>(i)];
    // Index 26 gives 1992,3; the last column is 1 only if both figures are exact.
    csv += std::to_string(kFirstYear + i / kMonthsPerYear) + "," +
           std::to_string(i % kMonthsPerYear + 1) + "," + month.files.decimal + "," +
           month.kilobytes.decimal + "," +
           (month.files.exact && month.kilobytes.exact ? "1" : "0") + "\r\n";
  }
  return csv;
}

}  // namespace morvantic::chart
