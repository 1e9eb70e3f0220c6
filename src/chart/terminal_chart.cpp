#include "chart/terminal_chart.h"

#include <algorithm>
#include <vector>

#include "chart/chart_figures.h"
#include "chart/month_names.h"
#include "chart/terminal_bars.h"
#include "chart/terminal_line.h"

namespace morvantic::chart {

namespace {

constexpr int kMostBarRows = 8;
constexpr int kWideTable = 77;  // the totals table: 11 columns of labels and 5 of 13
constexpr std::size_t kColumnWidth = 13;

// How the months stand across the width.
BarLayout layoutFor(int columns) {
  BarLayout layout;
  if (columns < kWideTable) layout.monthsPerCell = 2;
  layout.cellWidth = columns >= 160 ? 3 : columns >= 112 ? 2 : 1;
  return layout;
}

// Words run into lines of at most `width` columns, broken between the pieces given (a piece
// longer than a line is broken at its blanks); lines after the first are indented by `indent`.
std::vector<std::string> runInto(const std::vector<std::string>& pieces, std::string_view joint,
                                 std::size_t width, std::size_t indent) {
  // Each word, and whether it goes on from the word before it within one piece.
  std::vector<std::pair<std::string, bool>> words;
  for (const std::string& piece : pieces) {
    if (columnsOf(piece) <= width - indent) {
      words.emplace_back(piece, false);
      continue;
    }
    // Too long for a line of its own: its words run on with a blank between.
    std::string part;
    bool first = true;
    for (std::size_t at = 0; at <= piece.size(); ++at) {
      if (at < piece.size() && piece[at] != ' ') {
        part += piece[at];
      } else if (!part.empty()) {
        words.emplace_back(part, !first);
        part.clear();
        first = false;
      }
    }
  }
  std::vector<std::string> lines(1);
  for (const auto& [word, goesOn] : words) {
    std::string& line = lines.back();
    const std::string_view between = goesOn ? " " : joint;
    const std::size_t joined = columnsOf(line) + (line.empty() ? 0 : between.size());
    if (line.empty() || joined + columnsOf(word) <= width) {
      line += (line.empty() ? "" : std::string(between)) + word;
    } else {
      lines.push_back(std::string(indent, ' ') + word);
    }
  }
  return lines;
}

// The marks that occur in the charts and what "All years" holds, explained.
std::vector<std::string> legend(const ReportTables& tables, const Glyphs& glyphs,
                                std::size_t width) {
  const Marks marks = marksOf(tables);
  std::vector<std::string> pieces;
  if (!peakMonths(tables, Series::kFiles).empty() ||
      !peakMonths(tables, Series::kKilobytes).empty())
    pieces.push_back(std::string(glyphs.peak) + " peak");
  if (marks.approximate)
    pieces.push_back(std::string(glyphs.approximate) + " approximate or shortened");
  if (marks.negative) pieces.push_back(std::string(glyphs.negative) + " below zero");
  const std::string other = otherYearsNote(tables);
  if (!other.empty()) pieces.push_back(other);
  if (pieces.empty()) return {};
  return runInto(pieces, "   ", width, 0);
}

std::vector<std::string> totalsTable(const ReportTables& tables) {
  Line header(false);
  header.label("", kLongestFigure);
  for (int year = 0; year < kYears; ++year)
    header.label(std::to_string(kFirstYear + year), kColumnWidth);
  header.label("All years", kColumnWidth);
  std::vector<std::string> table = {header.finish()};
  for (const Series series : {Series::kFiles, Series::kKilobytes}) {
    Line line(false);
    line.label(series == Series::kFiles ? "Files" : "Kilobytes", kLongestFigure);
    for (const MonthFigures& year : tables.yearTotals)
      line.label(figureText(figureOf(year, series)), kColumnWidth);
    line.label(figureText(figureOf(tables.grandTotal, series)), kColumnWidth);
    table.push_back(line.finish());
  }
  return table;
}

// The totals as running text, for a width that has no room for the table.
std::vector<std::string> totalsText(const ReportTables& tables, std::size_t width) {
  std::vector<std::string> lines;
  for (const Series series : {Series::kFiles, Series::kKilobytes}) {
    std::vector<std::string> pieces = {series == Series::kFiles ? "Files:" : "Kilobytes:"};
    for (int year = 0; year < kYears; ++year)
      pieces.push_back(
          std::to_string(kFirstYear + year) + " " +
          figureText(figureOf(tables.yearTotals[static_cast<std::size_t>(year)], series)) + ",");
    pieces.push_back("all years " + figureText(figureOf(tables.grandTotal, series)));
    for (std::string& line : runInto(pieces, " ", width, 2)) lines.push_back(line + "\n");
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

}  // namespace

std::string drawTerminalChart(const ReportTables& tables, TerminalStyle style, TerminalSize size) {
  const int rows = std::max(size.rows, TerminalSize::kFewestRows);
  const int columns = std::max(size.columns, TerminalSize::kFewestColumns);
  const auto width = static_cast<std::size_t>(columns);
  const Glyphs& glyphs = style.unicode ? kUnicode : kAscii;
  const BarLayout layout = layoutFor(columns);
  const std::vector<std::string> totals =
      columns >= kWideTable ? totalsTable(tables) : totalsText(tables, width);
  std::vector<std::string> notes = legend(tables, glyphs, width);
  for (std::string& note : notes) note += "\n";
  // Each chart takes its title, axis, initials and years lines besides its bar rows, and one
  // empty line stands between the two charts. Where the height is short of two bar rows a
  // chart (the least a month below zero needs), the empty line goes, and then the initials
  // and years of the files, which the kilobytes' below repeat column for column.
  const int notesAndTotals = static_cast<int>(notes.size() + totals.size());
  int spare = rows - 1 - (2 * 4 + 1 + notesAndTotals);
  const bool gap = spare >= 4;
  const bool filesMonths = spare >= 3;
  spare += (gap ? 0 : 1) + (filesMonths ? 0 : 2);
  const bool roomy = spare > 2 * kMostBarRows;
  const int barRows = std::clamp(spare / 2, 1, kMostBarRows);
  std::string chart;
  for (const Series series : {Series::kFiles, Series::kKilobytes}) {
    if (series == Series::kKilobytes && gap) chart += "\n";
    chart += chartTitle(tables, series, "   ", width) + "\n";
    const bool months = series == Series::kKilobytes || filesMonths;
    chart += drawBars({tables, series, glyphs, style.colour, layout, barRows, months});
  }
  if (roomy) chart += "\n";
  return chart + joined(totals) + joined(notes);
}

}  // namespace morvantic::chart
