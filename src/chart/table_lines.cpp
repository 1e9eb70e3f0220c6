/*
 * Lays out, in order, the lines expected in a report's tables, each with its kind, its position
 * and a name for messages. makeTableLines joins two blocks and the runs of empty lines around
 * them, and tableLines keeps the one shared result.
 */
#include "chart/table_lines.h"

#include "chart/month_names.h"
#include "report/report_lines.h"

namespace morvantic::chart {

namespace {

// Each of `count` empty lines, named "the second of the four empty lines between ...".
void addEmptyLines(std::vector<TableLine>& lines, int count, const std::string& where) {
  // The words go up to four, which is the largest count allowed. A count of zero adds nothing.
  static constexpr std::string_view kOrdinals[] = {"first", "second", "third", "fourth"};
  static constexpr std::string_view kCounts[] = {"", "", "two", "three", "four"};
  for (int i = 0; i < count; ++i)
    lines.push_back({TableLine::Kind::kText, "", 0, 0,
                     "the " + std::string(kOrdinals[i]) + " of the " + std::string(kCounts[count]) +
                         " empty lines " + where});
}

// Adds 20 lines: five down to the months, twelve month rows and three for the totals. Their order
// is the order in the report.
void addBlock(std::vector<TableLine>& lines, int block) {
  const std::string years = block == 0 ? "1990 and 1991" : "1992 and 1993";
  // TableLine keeps only a view of the text, so what is passed here must live as long as the
  // shared list.
  const auto text = [&](std::string_view line, const std::string& what) {
    lines.push_back({TableLine::Kind::kText, line, block, 0, what + " of " + years});
  };
  text(block == 0 ? kFirstBlockHeading : kSecondBlockHeading, "the heading");
  text("", "the empty line after the heading");
  text(block == 0 ? kFirstColumnHeader : kSecondColumnHeader, "the column header");
  text(kColumnUnderline, "the column underline");
  text("", "the empty line after the column underline");
  // A month row covers both years of its block, so it carries the block and the month but no
  // single year.
  for (int month = 1; month <= 12; ++month)
    lines.push_back({TableLine::Kind::kMonthRow, "", block, month,
                     "the month row of " +
                         std::string(kMonthNames[static_cast<std::size_t>(month - 1)]) + " of " +
                         years});
  text(kTotalsRule, "the totals rule");
  lines.push_back({TableLine::Kind::kTotalsRow, "", block, 0, "the totals row of " + years});
  text(kTotalsUnderline, "the totals underline");
}

std::vector<TableLine> makeTableLines() {
  std::vector<TableLine> lines;
  addEmptyLines(lines, kEmptyLinesBeforeTables, "before the tables");
  addBlock(lines, 0);
  addEmptyLines(lines, kEmptyLinesBetweenBlocks, "between the two blocks");
  addBlock(lines, 1);
  addEmptyLines(lines, kEmptyLinesBeforeGrandTotal, "before the grand total line");
  lines.push_back({TableLine::Kind::kGrandTotal, "", 0, 0, "the grand total line"});
  return lines;
}

}  // namespace

const std::vector<TableLine>& tableLines() {
  // Built on the first call and never changed afterwards, so callers may keep the reference. The
  // language makes this initialisation happen once even with several threads.
  static const std::vector<TableLine> lines = makeTableLines();
  return lines;
}

}  // namespace morvantic::chart
