#include "chart/chart_options.h"

#include <array>
#include <charconv>
#include <string_view>

#include "chart/terminal_chart.h"

namespace morvantic::chart {

namespace {

constexpr std::array<std::string_view, 6> kLongOptions = {"svg",     "csv",    "help",
                                                          "version", "height", "width"};

// Sets --height or --width from its value; the usage error otherwise.
std::string takeSize(const std::string& name, std::string_view value, ChartOptions& options) {
  const bool height = name == "height";
  const int fewest = height ? TerminalSize::kFewestRows : TerminalSize::kFewestColumns;
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < fewest ||
      number > kMostRowsOrColumns)
    return "option '--" + name + "' takes a number of " + (height ? "rows" : "columns") + " from " +
           std::to_string(fewest) + " to " + std::to_string(kMostRowsOrColumns);
  (height ? options.height : options.width) = number;
  return {};
}

// The full name of a long option given in full or shortened, or the usage error.
std::string fullName(std::string_view given, std::string& error) {
  std::string_view found;
  for (const std::string_view name : kLongOptions) {
    if (name == given) return std::string(name);
    if (name.substr(0, given.size()) != given) continue;
    if (!found.empty()) {
      error = "option '--" + std::string(given) + "' is ambiguous";
      return {};
    }
    found = name;
  }
  if (found.empty()) error = "unknown option '--" + std::string(given) + "'";
  return std::string(found);
}

// Applies one long option (without its "--"); the usage error otherwise.
// A value that the option needs and that was not given with "=" is taken from `next` (none
// when there is no argument left), and `usedNext` says so.
std::string takeLongOption(std::string_view given, const std::string* next, bool& usedNext,
                           ChartOptions& options, bool& formGiven) {
  std::string error;
  const std::size_t equals = given.find('=');
  const std::string name = fullName(given.substr(0, equals), error);
  if (!error.empty()) return error;
  if (name == "height" || name == "width") {
    if (equals != std::string_view::npos) return takeSize(name, given.substr(equals + 1), options);
    if (next == nullptr) return "option '--" + name + "' needs a value";
    usedNext = true;
    return takeSize(name, *next, options);
  }
  if (equals != std::string_view::npos) return "option '--" + name + "' takes no value";
  if (name == "help") options.help = true;
  if (name == "version") options.version = true;
  if (name == "svg" || name == "csv") {
    const ChartForm form = name == "svg" ? ChartForm::kSvg : ChartForm::kCsv;
    if (formGiven && options.form != form) return "options '--svg' and '--csv' exclude each other";
    options.form = form;
    formGiven = true;
  }
  return {};
}

}  // namespace

ParsedChartOptions parseChartOptions(const std::vector<std::string>& arguments) {
  ParsedChartOptions parsed;
  bool optionsEnded = false;
  bool formGiven = false;
  bool reportGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && argument.size() >= 2 && argument[0] == '-') {
      bool usedNext = false;
      const std::string* next = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
      parsed.usageError = argument[1] == '-'
                              ? takeLongOption(std::string_view(argument).substr(2), next, usedNext,
                                               parsed.options, formGiven)
                              : "unknown option '-" + argument.substr(1, 1) + "'";
      if (usedNext) ++i;
    } else if (reportGiven) {
      parsed.usageError = "only one REPORT can be charted at a time";
    } else {
      reportGiven = true;
      if (argument != "-") parsed.options.report = argument;
    }
    if (!parsed.usageError.empty()) return parsed;
  }
  return parsed;
}

}  // namespace morvantic::chart
