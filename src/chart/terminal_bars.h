#pragma once

#include <array>
#include <string>
#include <string_view>

#include "chart/chart_figures.h"
#include "chart/report_tables.h"

namespace morvantic::chart {

inline constexpr int kSteps = 8;  // the eighths of one row of block characters

// The characters of one style.
struct Glyphs {
  std::array<std::string_view, kSteps + 1> steps;    // 0 to 8 eighths of a cell, from below
  std::array<std::string_view, kSteps + 1> hanging;  // the same from above, under the axis
  std::string_view axisTop, axis, corner, rule, yearTick, approximate, negative, peak;
  bool braille;  // two months to a cell in Braille dots, where cells hold two months
};

inline constexpr Glyphs kUnicode = {{" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"},
                                    {" ", "▔", "▔", "▔", "▀", "▀", "▀", "▀", "█"},
                                    "┤",
                                    "│",
                                    "└",
                                    "─",
                                    "┴",
                                    "~",
                                    "▼",
                                    "▲",
                                    true};
// ASCII has no eighths: a low mark, a middle one, a full cell.
inline constexpr Glyphs kAscii = {{" ", "_", "_", "_", "=", "=", "=", "#", "#"},
                                  {" ", "-", "-", "-", "=", "=", "=", "#", "#"},
                                  "+",
                                  "|",
                                  "+",
                                  "-",
                                  "+",
                                  "~",
                                  "v",
                                  "^",
                                  false};

// How the months stand across the width: one or two months to a cell, and the columns of a
// cell (the bar's columns and, from two, a blank between bars).
struct BarLayout {
  int monthsPerCell = 1;
  int cellWidth = 1;
};

struct BarsInput {
  const ReportTables& tables;
  Series series;
  const Glyphs& glyphs;
  bool colour;
  BarLayout layout;
  int barRows;  // the rows of bars, above and below the axis together
  bool months;  // the initials and years lines under the axis
};

// The bar rows above the axis (the top one labelled with the peak), the axis with the marks
// of negative, approximate and peak months (in that order where a month is more than one), the rows
// of bars below zero (the last one labelled with the lowest figure) and, where asked, the months'
// initials and the years. Every line ends with "\n".
std::string drawBars(const BarsInput& in);

}  // namespace morvantic::chart
