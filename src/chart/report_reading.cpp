#include "chart/report_reading.h"

#include <vector>

#include "chart/figure_reading.h"
#include "chart/table_lines.h"
#include "report/report_lines.h"

namespace morvantic::chart {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

ReportReading refuse(std::string reason) {
  return {std::nullopt, std::move(reason)};
}

// The first lines of the text, each without its line end; fewer when the head ends first.
std::vector<std::string_view> firstLines(std::string_view head, std::size_t count,
                                         std::size_t& end) {
  std::vector<std::string_view> lines;
  end = 0;
  while (lines.size() < count) {
    const std::size_t lineEnd = head.find(kLineEnd, end);
    if (lineEnd == std::string_view::npos) break;
    lines.push_back(head.substr(end, lineEnd - end));
    end = lineEnd + kLineEnd.size();
  }
  return lines;
}

// The last lines of a tail that ends with a line end, last line first. A line is taken only
// when its start is known: after an earlier line end, or at the start of the whole text.
std::vector<std::string_view> lastLines(std::string_view tail, bool whole, std::size_t count,
                                        std::size_t& start) {
  std::vector<std::string_view> lines;
  // The caller must have checked that the tail ends with CR LF, or this subtraction could wrap.
  std::size_t lineEnd = tail.size() - kLineEnd.size();
  while (lines.size() < count) {
    // The search begins two bytes before lineEnd so that the CR LF it finds cannot overlap the one
    // closing this line. In "a", CR LF, CR LF, lineEnd is 3, the earlier CR LF is at 1, and the
    // line between them is empty.
    const std::size_t previous = lineEnd < kLineEnd.size()
                                     ? std::string_view::npos
                                     : tail.rfind(kLineEnd, lineEnd - kLineEnd.size());
    // Without an earlier line end the tail may begin in the middle of a line, so that piece is
    // dropped unless the tail is the whole text.
    if (previous == std::string_view::npos && !whole) break;
    start = previous == std::string_view::npos ? 0 : previous + kLineEnd.size();
    lines.push_back(tail.substr(start, lineEnd - start));
    if (previous == std::string_view::npos) break;
    lineEnd = previous;
  }
  return lines;
}

// The figures of a line filled in from the template, or nothing when the line is not one.
std::optional<std::vector<Figure>> readRow(const NumericTemplate& pattern, std::string_view line) {
  std::vector<Figure> figures;
  std::size_t at = 0;
  // Literals surround the fields, so there must be one more of them than fields; the last pass
  // matches only the closing literal.
  for (std::size_t i = 0; i <= pattern.fields.size(); ++i) {
    const std::string& literal = pattern.literals[i];
    if (line.substr(at, literal.size()) != literal) return std::nullopt;
    at += literal.size();
    if (i == pattern.fields.size()) break;
    std::optional<Figure> figure = readFigure(pattern.fields[i], line, at);
    if (!figure) return std::nullopt;
    figures.push_back(std::move(*figure));
  }
  if (at != line.size()) return std::nullopt;
  return figures;
}

bool isMonth(const Figure& figure, int month) {
  return figure.exact && figure.value == month;
}

// What is wrong with a file count the writer could never have written; nothing when it is one.
std::string fileCountRefusal(const Figure& files, const TableLine& expected) {
  if (files.decimal == "-0") return expected.what + " has the file count -0, which no report has";
  if (files.value < 0) return expected.what + " has a file count below zero";
  return {};
}

// Reads one table line into the tables; what is wrong with it when it is not what the report
// has there.
std::string readTableLine(const TableLine& expected, std::string_view line, ReportTables& tables) {
  using Kind = TableLine::Kind;
  std::string notAsWritten = expected.what + " is not as the report writes it";
  if (expected.kind == Kind::kText) {
    if (line == expected.text) return {};
    if (expected.text.empty()) return expected.what + " is not empty";
    if (line.empty()) return "it has an empty line where the report writes " + expected.what;
    return notAsWritten;
  }
  if (line.empty()) return "it has an empty line where the report writes " + expected.what;
  const NumericTemplate& pattern = expected.kind == Kind::kMonthRow    ? monthRowTemplate()
                                   : expected.kind == Kind::kTotalsRow ? totalsRowTemplate()
                                                                       : grandTotalTemplate();
  std::optional<std::vector<Figure>> row = readRow(pattern, line);
  if (!row) return notAsWritten;
  std::vector<Figure>& f = *row;
  const std::vector<std::size_t> counts =
      expected.kind == Kind::kMonthRow    ? std::vector<std::size_t>{1, 6}
      : expected.kind == Kind::kTotalsRow ? std::vector<std::size_t>{0, 4}
                                          : std::vector<std::size_t>{0};
  for (const std::size_t i : counts) {
    std::string refusal = fileCountRefusal(f[i], expected);
    if (!refusal.empty()) return refusal;
  }
  const std::size_t first = 2 * static_cast<std::size_t>(expected.block);
  switch (expected.kind) {
    case Kind::kMonthRow: {
      if (!isMonth(f[0], expected.month) || !isMonth(f[5], expected.month)) return notAsWritten;
      const auto month = static_cast<std::size_t>(expected.month - 1);
      tables.months[first * kMonthsPerYear + month] = {std::move(f[1]), std::move(f[3])};
      tables.months[(first + 1) * kMonthsPerYear + month] = {std::move(f[6]), std::move(f[8])};
      return {};
    }
    case Kind::kTotalsRow:
      tables.yearTotals[first] = {std::move(f[0]), std::move(f[2])};
      tables.yearTotals[first + 1] = {std::move(f[4]), std::move(f[6])};
      return {};
    default:
      tables.grandTotal = {std::move(f[0]), std::move(f[1])};
      return {};
  }
}

// The second to fourth opening lines; the first one has been checked.
std::string openingRefusal(const std::vector<std::string_view>& opening) {
  if (opening.size() < 4) return "is not a report: it has no opening lines of a report";
  if (opening[1].substr(0, kTitlePrefix.size()) != kTitlePrefix ||
      opening[1].find(kTitleSeparator) == std::string_view::npos)
    return "is not a report: its second line is not a title \"" + std::string(kTitlePrefix) +
           "...\"";
  if (opening[2] != kOtherYearsHeading)
    return "is not a report: its third line is not \"" + std::string(kOtherYearsHeading) + "\"";
  if (!opening[3].empty()) return "is not a report: its fourth line is not empty";
  return {};
}

// The refusal of a text whose lines do not end as a report's do, or that holds a second report;
// nothing otherwise.
std::string lineEndRefusal(std::string_view head, std::string_view tail) {
  const std::string_view after = head.substr(kCreatorLine.size(), 2);
  if (after.substr(0, 1) == "\n")
    return "is not a report as written: its lines end with a line feed alone, not CR LF";
  if (after.size() == 2 && after[0] == '\r' && after[1] != '\n')
    return "is not a report as written: its lines end with a carriage return alone, not CR LF";
  const std::string again = std::string(kLineEnd) + std::string(kCreatorLine) + "\r\n";
  if (head.find(again) != std::string_view::npos || tail.find(again) != std::string_view::npos)
    return std::string(kSecondReport);
  return {};
}

// The refusal of a text that has empty lines after its grand total line; nothing otherwise.
std::string trailingRefusal(std::string_view tail) {
  std::size_t empty = 0;
  const auto endsAt = [&](std::size_t n) {
    return tail.size() - 2 * kLineEnd.size() - n * kLineEnd.size();
  };
  while (tail.size() >= 2 * kLineEnd.size() + empty * kLineEnd.size() &&
         tail.substr(endsAt(empty), 2 * kLineEnd.size()) == "\r\n\r\n")
    ++empty;
  std::string_view rest = tail.substr(0, tail.size() - kLineEnd.size() * empty);
  if (empty == 0) return {};
  const std::size_t start = rest.rfind(kLineEnd, rest.size() - kLineEnd.size() - 1);
  const std::string_view last = rest.substr(
      start == std::string_view::npos ? 0 : start + 2,
      rest.size() - kLineEnd.size() - (start == std::string_view::npos ? 0 : start + 2));
  ReportTables tables;
  if (!readTableLine(tableLines().back(), last, tables).empty()) return {};
  return "is not a report as written: it has " +
         (empty == 1 ? std::string("an empty line") : std::to_string(empty) + " empty lines") +
         " after the grand total line";
}

}  // namespace

ReportReading readReport(std::string_view head, std::string_view tail, std::uint64_t size) {
  if (size == 0) return refuse("is empty");
  if (head.substr(0, kCreatorLine.size()) != kCreatorLine)
    return refuse("is not a report: it does not begin with \"" + std::string(kCreatorLine) + "\"");
  const std::string ends = lineEndRefusal(head, tail);
  if (!ends.empty()) return refuse(ends);
  const std::string trailing = trailingRefusal(tail);
  if (!trailing.empty()) return refuse(trailing);
  const std::vector<TableLine>& expected = tableLines();
  const bool whole = tail.size() == size;
  const bool endsWithLine =
      tail.size() >= kLineEnd.size() && tail.substr(tail.size() - kLineEnd.size()) == kLineEnd;
  std::size_t start = 0;
  const std::vector<std::string_view> last = endsWithLine
                                                 ? lastLines(tail, whole, expected.size(), start)
                                                 : std::vector<std::string_view>();
  ReportTables tables;
  const std::string ending =
      last.empty() ? "no line" : readTableLine(expected.back(), last.front(), tables);
  if (!ending.empty()) {
    // A grand total line that no report has is named; any other last line is a cut.
    if (ending.find(" file count ") != std::string::npos)
      return refuse("is not a complete report: " + ending);
    return refuse("is cut short: it does not end with the grand total line");
  }

  std::size_t openingEnd = 0;
  const std::string refusal = openingRefusal(firstLines(head, 4, openingEnd));
  if (!refusal.empty()) return refuse(refusal);
  const std::uint64_t tablesStart = size - tail.size() + start;
  if (last.size() < expected.size() || tablesStart < openingEnd) {
    if (whole) return refuse("is not a complete report: it has too few lines for the tables");
    return refuse("is not a complete report: its last lines are too long for the tables");
  }
  for (std::size_t i = 1; i < expected.size(); ++i) {
    const TableLine& line = expected[expected.size() - 1 - i];
    const std::string wrong = readTableLine(line, last[i], tables);
    if (!wrong.empty()) return refuse("is not a complete report: " + wrong);
  }
  return {std::move(tables), {}};
}

}  // namespace morvantic::chart
