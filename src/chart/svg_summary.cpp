/*
 * Composes the image's text description as one paragraph: chart titles, yearly and overall totals,
 * the note on other years, then the years without files. It appends plain text and escapes
 * nothing, which drawSvgChart does when it embeds the result.
 */
#include "chart/svg_summary.h"

#include <vector>

#include "chart/chart_figures.h"

namespace morvantic::chart {

std::string svgSummary(const ReportTables& tables) {
  std::string text = "Bar charts of the files and the kilobytes of each month of 1990 to 1993. ";
  for (const Series series : {Series::kFiles, Series::kKilobytes})
    text += chartTitle(tables, series, ": ") + ". ";
  text += "Totals:";
  for (int year = 0; year < kYears; ++year) {
    const MonthFigures& total = tables.yearTotals[static_cast<std::size_t>(year)];
    text += " " + std::to_string(kFirstYear + year) + " " +
            amountText(total.files, Series::kFiles) + ", " +
            amountText(total.kilobytes, Series::kKilobytes) + ";";
  }
  text += " all years " + amountText(tables.grandTotal.files, Series::kFiles) + ", " +
          amountText(tables.grandTotal.kilobytes, Series::kKilobytes) + ".";
  const std::string other = otherYearsNote(tables);
  if (!other.empty()) text += " " + other + ".";
  // A year counts as empty by its files total alone, whatever its kilobytes say.
  std::vector<std::string> empty;
  for (int year = 0; year < kYears; ++year)
    if (tables.yearTotals[static_cast<std::size_t>(year)].files.value == 0)
      empty.push_back(std::to_string(kFirstYear + year));
  if (empty.empty()) return text + " Every year has files.";
  text += " No files dated ";
  // The last year is joined by "and", the others by commas: "1990, 1991 and 1993".
  for (std::size_t i = 0; i < empty.size(); ++i)
    text += (i == 0 ? "" : i + 1 == empty.size() ? " and " : ", ") + empty[i];
  return text + ".";
}

}  // namespace morvantic::chart
