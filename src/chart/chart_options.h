#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvantic::chart {

enum class ChartForm { kTerminal, kSvg, kCsv };

struct ChartOptions {
  ChartForm form = ChartForm::kTerminal;
  bool help = false;
  bool version = false;
  std::optional<std::string> report;  // the report's path; none for standard input ("-")
  std::optional<int> height;          // the terminal's rows, as --height gives them
  std::optional<int> width;           // the terminal's columns, as --width gives them
};

// The sizes --height and --width take.
inline constexpr int kMostRowsOrColumns = 1000;

// The options, or the text of a usage error. Options and the report may come in any order;
// "--" ends the options. A long option may be shortened while it stays unambiguous; the value
// of --height and --width follows as "--width=N" or as the next argument.
struct ParsedChartOptions {
  ChartOptions options;
  std::string usageError;
};

ParsedChartOptions parseChartOptions(const std::vector<std::string>& arguments);

}  // namespace morvantic::chart
