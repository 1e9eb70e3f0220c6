#pragma once

#include <string>

#include "chart/report_tables.h"

namespace morvantic::chart {

struct TerminalStyle {
  bool unicode = false;  // block characters in eighth steps; plain ASCII otherwise
  bool colour = false;   // colours by SGR sequences
};

// The size the chart is drawn for. It keeps to at least kFewestRows and kFewestColumns.
struct TerminalSize {
  static constexpr int kFewestRows = 20;
  static constexpr int kFewestColumns = 40;
  int rows = 24;
  int columns = 80;
};

// The chart of files and, below it, the chart of kilobytes (each with its title line naming
// the peak, its bars, its axis, the months' initials and the years), the marks that occur and
// the totals, in at most the size's rows less one (the shell's prompt takes a line) and never
// a line wider than its columns. The bar rows shrink to fit the height. From 77 columns the 48
// months stand side by side one column each, from 112 two columns each and from 160 three (a
// bar with a gap); below 77 each column holds two months (Braille dots in UTF-8, one for each
// month) and the totals run as text. Figures below zero are bars under the axis. Lines end
// with "\n".
std::string drawTerminalChart(const ReportTables& tables, TerminalStyle style,
                              TerminalSize size = {});

}  // namespace morvantic::chart
