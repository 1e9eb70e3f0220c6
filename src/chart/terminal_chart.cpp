/*
 * Turns the report's monthly figures into one string of terminal text: a bar chart for each of the
 * two series, a legend and a table of totals. A chart is built line by line, from the title
 * through the bar rows and the axis to the month and year captions, and one peak month sets the
 * scale of all its bars. Bar, axis and totals rows go through Line, which tracks the colour in
 * force, while putMonths keeps the bars and the axis marks in the same columns. Nothing is written
 * to a console here; the caller gets the text.
 */
#include "chart/terminal_chart.h"

#include <array>
#include <cmath>
#include <string_view>

#include "chart/chart_figures.h"
#include "chart/month_names.h"

namespace morvantic::chart {

namespace {

constexpr std::size_t kLabelWidth = 11;
constexpr int kBarRows = 8;
constexpr int kSteps = 8;  // the eighths of one row
constexpr std::size_t kColumnWidth = 13;

constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kPeakColour = "\x1b[1;33m";
constexpr std::string_view kApproximateColour = "\x1b[35m";
constexpr std::string_view kNegativeColour = "\x1b[31m";

std::string_view barColour(Series series) {
  return series == Series::kFiles ? "\x1b[36m" : "\x1b[32m";
}

// The characters of one style.
struct Glyphs {
  std::array<std::string_view, kSteps + 1> steps;  // 0 to 8 eighths of a cell
  std::string_view axisTop, axis, corner, rule, yearTick, approximate, negative;
};

constexpr Glyphs kUnicode = {
    {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"}, "┤", "│", "└", "─", "┴", "~", "▼"};
// ASCII has no eighths: a low mark, a middle one, a full cell.
constexpr Glyphs kAscii = {
    {" ", "_", "_", "_", "=", "=", "=", "#", "#"}, "+", "|", "+", "-", "+", "~", "v"};

// One output line, its colours switched only where they change.
class Line {
 public:
  explicit Line(bool colour) : colour_(colour) {}

  // Emits an escape sequence only when the colour differs from the one in force. A reset comes
  // before the new colour, so the bold of the peak colour does not carry over into the next bar.
  // With colour off, every request becomes the empty colour and no sequence is written.
  Line& put(std::string_view text, std::string_view colour = {}) {
    if (!colour_) colour = {};
    if (colour != current_) {
      if (!current_.empty()) text_ += kReset;
      text_ += colour;
      current_ = colour;
    }
    text_ += text;
    return *this;
  }
  // Right-aligns the text. The test keeps the unsigned subtraction from wrapping, so a text longer
  // than the width goes in uncut and shifts what follows.
  Line& label(const std::string& text, std::size_t width) {
    return put(std::string(width > text.size() ? width - text.size() : 0, ' ') + text);
  }
  // The line with its trailing blanks cut and its colour reset.
  std::string finish() {
    // The reset has to come before the trimming. Blank cells are put without a colour, so any
    // reset already stands in front of them and the trailing blanks really are the last
    // characters.
    put("", {});
    while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    return text_ + "\n";
  }

 private:
  bool colour_;
  std::string_view current_;
  std::string text_;
};

// A bar's height in eighths of a row: proportional to the peak, and at least one eighth for
// any figure above zero so that no counted month looks empty.
int barSteps(double value, double peak) {
  if (value <= 0 || peak <= 0) return 0;
  // With a peak of 200, a value of 100 gives 32 of the 64 eighths, which is four full rows; a
  // value of 1 rounds to 0 and is raised to 1.
  const long steps = std::lround(value / peak * kBarRows * kSteps);
  return static_cast<int>(steps < 1 ? 1 : steps);
}

struct ChartInput {
  const ReportTables& tables;
  Series series;
  const Glyphs& glyphs;
  bool colour;
};

// Each month's cell on one row (0 is the top row) or, with row kBarRows, on the axis.
template <typename Cell>
void putMonths(Line& line, const ChartInput& in, std::string_view gap, Cell&& cell) {
  for (int i = 0; i < kMonths; ++i) {
    if (i > 0 && i % kMonthsPerYear == 0) line.put(gap);
    cell(i, figureOf(in.tables.months[static_cast<std::size_t>(i)], in.series));
  }
}

std::string barRow(const ChartInput& in, int row, int peak, double peakValue) {
  Line line(in.colour);
  // Only the top row is labelled, with the peak's own figure, because the peak's bar ends exactly
  // there. A negative peak means there is no month to label.
  const std::string top =
      row == 0 && peak >= 0
          ? figureText(figureOf(in.tables.months[static_cast<std::size_t>(peak)], in.series),
                       kLabelWidth)
          : "";
  line.label(top, kLabelWidth).put(" ").put(row == 0 ? in.glyphs.axisTop : in.glyphs.axis);
  // The eighths that lie below this row: 56 for row 0, 0 for row 7. A bar of 20 eighths fills rows
  // 7 and 6, leaves 4 eighths for row 5, and gives a negative rest, clamped to 0, in the rows
  // above.
  const int floor = (kBarRows - 1 - row) * kSteps;
  putMonths(line, in, " ", [&](int i, const Figure& figure) {
    const int above = barSteps(figure.value, peakValue) - floor;
    const int steps = above < 0 ? 0 : above > kSteps ? kSteps : above;
    line.put(in.glyphs.steps[static_cast<std::size_t>(steps)], steps == 0  ? std::string_view()
                                                               : i == peak ? kPeakColour
                                                                           : barColour(in.series));
  });
  return line.finish();
}

std::string axisRow(const ChartInput& in) {
  Line line(in.colour);
  line.label("0", kLabelWidth).put(" ").put(in.glyphs.corner);
  putMonths(line, in, in.glyphs.yearTick, [&](int, const Figure& figure) {
    // The sign is tested first, so a figure that is both negative and inexact shows only the
    // below-zero mark.
    if (figure.value < 0)
      line.put(in.glyphs.negative, kNegativeColour);
    else if (!figure.exact)
      line.put(in.glyphs.approximate, kApproximateColour);
    else
      line.put(in.glyphs.rule);
  });
  return line.finish();
}

std::string monthsAndYears() {
  // Two more than the label width covers the blank and the axis character, so the captions start
  // under the first bar.
  std::string months(kLabelWidth + 2, ' ');
  std::string years(kLabelWidth + 2, ' ');
  for (int year = 0; year < kYears; ++year) {
    months += std::string(kMonthInitials) + " ";
    // Four blanks, four digits and five blanks make 13 columns, the width of twelve months and the
    // gap after them.
    years += "    " + std::to_string(kFirstYear + year) + "     ";
  }
  const auto trimmed = [](std::string text) {
    while (text.back() == ' ') text.pop_back();
    return text + "\n";
  };
  return trimmed(months) + trimmed(years);
}

std::string drawSeries(const ReportTables& tables, Series series, const TerminalStyle& style) {
  // The conditional picks one of two static constants without copying it, so the reference kept in
  // ChartInput stays valid.
  const ChartInput in{tables, series, style.unicode ? kUnicode : kAscii, style.colour};
  const int peak = peakMonth(tables, series);
  // Without a peak the scale is 0, for which barSteps returns 0 before it divides.
  const double peakValue =
      peak < 0 ? 0 : figureOf(tables.months[static_cast<std::size_t>(peak)], series).value;
  std::string chart = chartTitle(tables, series, "   ") + "\n";
  for (int row = 0; row < kBarRows; ++row) chart += barRow(in, row, peak, peakValue);
  return chart + axisRow(in) + monthsAndYears();
}

// The marks that occur in the charts, explained.
std::string legend(const ReportTables& tables, const Glyphs& glyphs) {
  const Marks marks = marksOf(tables);
  std::string text;
  if (marks.approximate)
    text += std::string(glyphs.approximate) + " approximate: the report shows it in exponent form";
  if (marks.approximate && marks.negative) text += "   ";
  if (marks.negative) text += std::string(glyphs.negative) + " below zero: no bar";
  return text.empty() ? text : text + "\n\n";
}

std::string totalsTable(const ReportTables& tables) {
  Line header(false);
  header.label("", kLabelWidth);
  for (int year = 0; year < kYears; ++year)
    header.label(std::to_string(kFirstYear + year), kColumnWidth);
  header.label("All years", kColumnWidth);
  std::string table = header.finish();
  for (const Series series : {Series::kFiles, Series::kKilobytes}) {
    Line line(false);
    line.label(series == Series::kFiles ? "Files" : "Kilobytes", kLabelWidth);
    // Each figure is formatted for 12 columns and set in 13, which leaves a blank between
    // neighbours as long as the text keeps to its width.
    for (const MonthFigures& year : tables.yearTotals)
      line.label(figureText(figureOf(year, series), kColumnWidth - 1), kColumnWidth);
    line.label(figureText(figureOf(tables.grandTotal, series), kColumnWidth - 1), kColumnWidth);
    table += line.finish();
  }
  return table;
}

}  // namespace

std::string drawTerminalChart(const ReportTables& tables, TerminalStyle style) {
  return drawSeries(tables, Series::kFiles, style) + "\n" +
         drawSeries(tables, Series::kKilobytes, style) + "\n" +
         legend(tables, style.unicode ? kUnicode : kAscii) + totalsTable(tables);
}

}  // namespace morvantic::chart
