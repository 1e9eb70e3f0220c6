#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvantic::chart {

// What stands on one of the lines from the end of the copied lines to the end of a report.
struct TableLine {
  enum class Kind { kText, kMonthRow, kTotalsRow, kGrandTotal };
  Kind kind = Kind::kText;
  std::string_view text;  // the whole line, for kText
  int block = 0;          // 0 for 1990 and 1991, 1 for 1992 and 1993
  int month = 0;          // 1 to 12, for a month row
  std::string what;       // the line's name in a message
};

// The 49 lines of a report's tables, first to last.
const std::vector<TableLine>& tableLines();

}  // namespace morvantic::chart
