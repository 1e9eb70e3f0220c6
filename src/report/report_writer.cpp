/*
 * Lays out the report from top to bottom: an opening, then two table blocks that each set two
 * years side by side, then the grand total line. Fixed text goes straight to the sink, while table
 * rows are arrays of RowValue that writeRow feeds through formatLine field by field. Each array
 * therefore has to list its values in the order of the template's fields. writeOpening comes
 * first, copied lines of other years follow its heading, and writeTables ends the report.
 */
#include "report/report_writer.h"

#include <array>
#include <span>

#include "report/numeric_template.h"
#include "report/percentage.h"
#include "report/report_lines.h"

namespace morvantic {

namespace {

// A value of a table row: a figure printed as it is, or a figure's share of a grand total.
// A share is computed only when its field is reached, so a failing division leaves the row
// cut exactly after the text already written.
struct RowValue {
  float figure;
  float grandTotal = 0;
  bool isShare = false;

  // With a grand total of 0, percentOf fails, so the January row of an empty tally ends after its
  // month and its count of 0.
  float resolve() const { return isShare ? percentOf(figure, grandTotal) : figure; }
};

RowValue plain(float figure) {
  return {figure};
}
RowValue share(float figure, float grandTotal) {
  return {figure, grandTotal, true};
}

void writeRow(OutputSink& report, const NumericTemplate& pattern,
              std::span<const RowValue> values) {
  // One value per field is needed: formatLine would stop early on fewer and start the template
  // again on the same line for more.
  formatLine(
      pattern, values.size(), [&](std::size_t i) { return values[i].resolve(); },
      [&](std::string_view piece) { report.write(piece); });
  report.writeLine("");
}

}  // namespace

void ReportWriter::line(std::string_view text) {
  report_.writeLine(text);
}

void ReportWriter::emptyLines(int count) {
  for (int i = 0; i < count; ++i) line("");
}

void ReportWriter::writeOpening(std::string_view reportTarget, std::string_view dateText,
                                std::string_view timeText) {
  line(kCreatorLine);
  std::string title;
  title.append(kTitlePrefix).append(reportTarget).append(kTitleSeparator);
  title.append(dateText).append(" ").append(timeText);
  line(title);
  line(kOtherYearsHeading);
  emptyLines(1);
}

void ReportWriter::writeBlock(const DateTallies& tallies, std::int16_t firstYear,
                              std::string_view heading, std::string_view columnHeader) {
  const YearTally& a = tallies.year(firstYear);
  const YearTally& b = tallies.year(static_cast<std::int16_t>(firstYear + 1));
  // Shares are taken of the grand totals, not of the year's own: 5 files in a month out of 200 in
  // all print as 2.5%.
  const float files = tallies.totalCount;
  const float kilobytes = tallies.totalK;
  line(heading);
  emptyLines(1);
  line(columnHeader);
  line(kColumnUnderline);
  emptyLines(1);
  for (std::size_t m = 0; m < 12; ++m) {
    const float month = static_cast<float>(m + 1);
    // The month is given twice because each year's half of the row has its own month field.
    const std::array<RowValue, 10> row = {plain(month),
                                          plain(a.monthCount[m]),
                                          share(a.monthCount[m], files),
                                          plain(a.monthK[m]),
                                          share(a.monthK[m], kilobytes),
                                          plain(month),
                                          plain(b.monthCount[m]),
                                          share(b.monthCount[m], files),
                                          plain(b.monthK[m]),
                                          share(b.monthK[m], kilobytes)};
    writeRow(report_, monthRowTemplate(), row);
  }
  line(kTotalsRule);
  // Eight values, not ten: this template has no month fields.
  const std::array<RowValue, 8> totals = {
      plain(a.yearCount), share(a.yearCount, files), plain(a.yearK), share(a.yearK, kilobytes),
      plain(b.yearCount), share(b.yearCount, files), plain(b.yearK), share(b.yearK, kilobytes)};
  writeRow(report_, totalsRowTemplate(), totals);
  line(kTotalsUnderline);
}

void ReportWriter::writeTables(const DateTallies& tallies) {
  emptyLines(kEmptyLinesBeforeTables);
  writeBlock(tallies, 90, kFirstBlockHeading, kFirstColumnHeader);
  emptyLines(kEmptyLinesBetweenBlocks);
  writeBlock(tallies, 92, kSecondBlockHeading, kSecondColumnHeader);
  emptyLines(kEmptyLinesBeforeGrandTotal);
  const std::array<RowValue, 2> grand = {plain(tallies.totalCount), plain(tallies.totalK)};
  writeRow(report_, grandTotalTemplate(), grand);
}

}  // namespace morvantic
