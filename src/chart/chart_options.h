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
};

// The options, or the text of a usage error. Options and the report may come in any order;
// "--" ends the options. A long option may be shortened while it stays unambiguous.
struct ParsedChartOptions {
  ChartOptions options;
  std::string usageError;
};

ParsedChartOptions parseChartOptions(const std::vector<std::string>& arguments);

}  // namespace morvantic::chart
