/*
 * Draws one series as rows of text: bars over the axis, the axis with its marks, then bars hanging
 * under it. scaleOf shares the rows between the two sides, and Drawing turns a month and a row
 * into a number of filled steps. putCells walks the months the same way for bar rows and axis,
 * which keeps their columns matched. Rows are numbered from the top without counting the axis.
 */
#include "chart/terminal_bars.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/month_names.h"
#include "chart/terminal_line.h"

namespace morvantic::chart {

namespace {

constexpr std::string_view kPeakColour = "\x1b[1;33m";
constexpr std::string_view kApproximateColour = "\x1b[35m";
constexpr std::string_view kNegativeColour = "\x1b[31m";

std::string_view barColour(Series series) {
  return series == Series::kFiles ? "\x1b[36m" : "\x1b[32m";
}

// The Braille dots of one month's column, filled from below (or, hanging, from above).
constexpr std::array<std::array<unsigned, 4>, 2> kLeftDots = {
    {{0x40, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x40}}};
// The first index is 0 over the axis and 1 under it. putCell combines the first n entries for a
// bar of n steps, so the order within a row is the order of filling.
constexpr std::array<std::array<unsigned, 4>, 2> kRightDots = {
    {{0x80, 0x20, 0x10, 0x08}, {0x08, 0x10, 0x20, 0x80}}};

std::string brailleCell(unsigned dots) {
  if (dots == 0) return " ";
  // Encodes the code point as three UTF-8 bytes. Dots 0x40 and 0x80 together give U+28C0, which
  // becomes e2 a3 80.
  const unsigned code = 0x2800 + dots;
  return {static_cast<char>(0xe0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3f)),
          static_cast<char>(0x80 | (code & 0x3f))};
}

// The bars' scale: the rows above and below the axis, and the steps each row holds.
struct Scale {
  int above = 1;
  int below = 0;
  int steps = kSteps;
  double unit = 1;  // the value of one row

  // The steps of a bar for the value, at least one for a value that is not zero.
  int stepsOf(double value) const {
    // The unit is 0 when the whole series is zero, so this also keeps the division below from
    // running.
    if (value == 0 || unit <= 0) return 0;
    // A value of 130 with a unit of 50 and 8 steps a row gives 20.8, rounded to 21: two full rows
    // and five eighths.
    const long count = std::lround(std::fabs(value) / unit * steps);
    return static_cast<int>(std::max(1L, count));
  }
};

// With 8 rows, a peak of 28 and a lowest figure of -5, the share below is 1.2, so 1 row hangs and
// 7 stand. The unit is the larger of 28 / 7 and 5 / 1, which is 5, so both sides fit and use the
// same scale.
Scale scaleOf(const BarsInput& in) {
  Scale scale;
  const double peak = peakValue(in.tables, in.series);
  const double lowest = -lowestValue(in.tables, in.series);
  // The resolution follows the glyphs: eighths for single months, four dots for Braille pairs, and
  // filled or not for ASCII pairs.
  scale.steps = in.layout.monthsPerCell == 1 ? kSteps : in.glyphs.braille ? 4 : 1;
  const int rows = std::max(in.barRows, lowest > 0 ? 2 : 1);
  if (lowest > 0) {
    const auto share = static_cast<int>(std::lround(rows * lowest / (peak + lowest)));
    // Each side keeps at least one row, however small its share.
    scale.below = std::clamp(share, 1, rows - 1);
  }
  scale.above = rows - scale.below;
  scale.unit = std::fmax(peak / scale.above, scale.below > 0 ? lowest / scale.below : 0);
  return scale;
}

// Refers to the caller's input, so it must not outlive it. The peaks are found once for all rows.
struct Drawing {
  const BarsInput& in;
  Scale scale;
  std::vector<int> peaks;

  const Figure& figure(int month) const {
    return figureOf(in.tables.months[static_cast<std::size_t>(month)], in.series);
  }
  bool isPeak(int month) const {
    return std::find(peaks.begin(), peaks.end(), month) != peaks.end();
  }
  // The steps of the month's bar in a row: rows from 0 at the top to above - 1 over the axis,
  // then above and on under it.
  int fill(int month, int row) const {
    const double value = figure(month).value;
    const bool under = row >= scale.above;
    if (value == 0 || (value < 0) != under) return 0;
    // The steps already taken by rows nearer the axis. For 21 steps of 8 a row, the three rows out
    // from the axis get 8, 8 and 5.
    const int floor =
        under ? (row - scale.above) * scale.steps : (scale.above - 1 - row) * scale.steps;
    return std::clamp(scale.stepsOf(value) - floor, 0, scale.steps);
  }
};

// One cell of a bar row: its characters and colour.
void putCell(Line& line, const Drawing& d, int first, int row) {
  const BarsInput& in = d.in;
  const bool under = row >= d.scale.above;
  const int count = in.layout.monthsPerCell;
  // A pair takes the peak colour only in rows that the peak month's own bar reaches.
  bool filled = false, peak = false;
  for (int m = first; m < first + count; ++m)
    if (d.fill(m, row) > 0) filled = true, peak = peak || d.isPeak(m);
  std::string glyph;
  if (count == 1) {
    const auto steps = static_cast<std::size_t>(d.fill(first, row));
    glyph = under ? in.glyphs.hanging[steps] : in.glyphs.steps[steps];
  } else if (in.glyphs.braille) {
    unsigned dots = 0;
    for (int side = 0; side < 2; ++side)
      for (int dot = 0; dot < d.fill(first + side, row); ++dot)
        dots |= (side == 0 ? kLeftDots : kRightDots)[under ? 1 : 0][static_cast<std::size_t>(dot)];
    glyph = brailleCell(dots);
  } else {
    const bool left = d.fill(first, row) > 0, right = d.fill(first + 1, row) > 0;
    glyph = left && right ? "#" : left ? "[" : right ? "]" : " ";
  }
  // Over the axis, a month below zero has no bar: its "~" stands there.
  const bool lastAbove = row == d.scale.above - 1;
  // The axis row gives such a month the below-zero mark, which wins over the approximate one, so
  // the "~" needs this other place. A neighbour's bar in the same cell takes precedence.
  bool approximateBelow = false;
  for (int m = first; m < first + count; ++m)
    approximateBelow = approximateBelow || (d.figure(m).value < 0 && !d.figure(m).exact);
  if (lastAbove && !filled && approximateBelow) {
    line.put(in.glyphs.approximate, kApproximateColour);
  } else {
    const std::string_view colour = !filled ? std::string_view()
                                    : under ? kNegativeColour
                                    : peak  ? kPeakColour
                                            : barColour(in.series);
    // From a width of two the last column is left for the blank between bars, so a width of 3
    // repeats the glyph twice.
    for (int c = 0; c < std::max(1, in.layout.cellWidth - 1); ++c) line.put(glyph, colour);
  }
  if (in.layout.cellWidth > 1) line.put(" ");
}

// The cells of the 48 months on one row, a column between the years.
template <typename Cell>
void putCells(Line& line, const BarsInput& in, std::string_view gap, Cell&& cell) {
  for (int m = 0; m < kMonths; m += in.layout.monthsPerCell) {
    // Cells of one or two months divide a year evenly, so every year starts at the beginning of a
    // cell.
    if (m > 0 && m % kMonthsPerYear == 0) line.put(gap);
    cell(m);
  }
}

std::string barRow(const Drawing& d, int row) {
  const BarsInput& in = d.in;
  Line line(in.colour);
  const int rows = d.scale.above + d.scale.below;
  std::string label;
  if (row == 0 && !d.peaks.empty()) label = figureText(d.figure(d.peaks.front()));
  // The last row under the axis is labelled with the first month that holds the lowest figure. It
  // cannot be row 0, because scaleOf keeps a row above the axis.
  if (row == rows - 1 && d.scale.below > 0) {
    const double lowest = lowestValue(in.tables, in.series);
    for (int m = 0; m < kMonths && label.empty(); ++m)
      if (d.figure(m).value == lowest) label = figureText(d.figure(m));
  }
  line.label(label, kLongestFigure)
      .put(" ")
      .put(label.empty() ? in.glyphs.axis : in.glyphs.axisTop);
  putCells(line, in, " ", [&](int m) { putCell(line, d, m, row); });
  return line.finish();
}

std::string axisRow(const Drawing& d) {
  const BarsInput& in = d.in;
  Line line(in.colour);
  line.label("0", kLongestFigure).put(" ").put(in.glyphs.corner);
  // One mark stands for the whole cell: in a pair, either month can set it, and the order of the
  // tests below decides between them.
  putCells(line, in, in.glyphs.yearTick, [&](int first) {
    bool negative = false, approximate = false, peak = false;
    for (int m = first; m < first + in.layout.monthsPerCell; ++m) {
      negative = negative || d.figure(m).value < 0;
      approximate = approximate || !d.figure(m).exact;
      peak = peak || d.isPeak(m);
    }
    if (negative)
      line.put(in.glyphs.negative, kNegativeColour);
    else if (approximate)
      line.put(in.glyphs.approximate, kApproximateColour);
    else if (peak)
      line.put(in.glyphs.peak, kPeakColour);
    else
      line.put(in.glyphs.rule);
    // The rest of the cell is ruled, so the axis runs on unbroken.
    for (int c = 1; c < in.layout.cellWidth; ++c) line.put(in.glyphs.rule);
  });
  return line.finish();
}

std::string initialsAndYears(const BarsInput& in) {
  // The label's width plus the blank and the axis character, as in barRow. Both must change
  // together.
  const std::size_t indent = kLongestFigure + 2;
  Line initials(false), years(false);
  initials.put(std::string(indent, ' '));
  years.put(std::string(indent, ' '));
  const int span = kMonthsPerYear / in.layout.monthsPerCell * in.layout.cellWidth;
  for (int year = 0; year < kYears; ++year) {
    for (int m = 0; m < kMonthsPerYear; m += in.layout.monthsPerCell)
      initials.put(std::string(1, kMonthInitials[static_cast<std::size_t>(m)]) +
                   std::string(static_cast<std::size_t>(in.layout.cellWidth - 1), ' '));
    initials.put(" ");
    // Centres the four digits of the year: a span of 12 gives 4 blanks before and 5 after, 13
    // columns with the one between years.
    const int before = (span - 4) / 2;
    years.put(std::string(static_cast<std::size_t>(before), ' ') +
              std::to_string(kFirstYear + year) +
              std::string(static_cast<std::size_t>(span + 1 - before - 4), ' '));
  }
  return initials.finish() + years.finish();
}

}  // namespace

std::string drawBars(const BarsInput& in) {
  const Drawing d{in, scaleOf(in), peakMonths(in.tables, in.series)};
  std::string out;
  for (int row = 0; row < d.scale.above; ++row) out += barRow(d, row);
  out += axisRow(d);
  // The row numbers continue after the axis, which is how fill and putCell tell the hanging side.
  for (int row = d.scale.above; row < d.scale.above + d.scale.below; ++row) out += barRow(d, row);
  return in.months ? out + initialsAndYears(in) : out;
}

}  // namespace morvantic::chart
