#pragma once

#include <string>

#include "chart/report_tables.h"

namespace morvantic::chart {

struct TerminalStyle {
  bool unicode = false;  // block characters in eighth steps; plain ASCII otherwise
  bool colour = false;   // colours by SGR sequences
};

// The chart of files and, below it, the chart of kilobytes, each 12 lines of at most 80
// columns (the 48 months side by side, a blank between the years, the peak named in the title
// line), then the marks that occur and the totals. Lines end with "\n".
std::string drawTerminalChart(const ReportTables& tables, TerminalStyle style);

}  // namespace morvantic::chart
