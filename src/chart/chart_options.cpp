/*
 * Turns the command line into ChartOptions, one argument at a time from left to right. Each
 * argument is the "--" that ends the options, an option, or the report. Long options pass through
 * takeLongOption, which has fullName complete a shortened name before acting on it. The first
 * usage error ends the parsing, so the caller must look at usageError before using the options.
 */
#include "chart/chart_options.h"

#include <array>
#include <string_view>

namespace morvantic::chart {

namespace {

constexpr std::array<std::string_view, 4> kLongOptions = {"svg", "csv", "help", "version"};

// The full name of a long option given in full or shortened, or the usage error.
std::string fullName(std::string_view given, std::string& error) {
  std::string_view found;
  for (const std::string_view name : kLongOptions) {
    // A name given in full wins at once, even if it also began a longer one.
    if (name == given) return std::string(name);
    if (name.substr(0, given.size()) != given) continue;
    // A second match makes the short form ambiguous. The four names differ in their first letter,
    // so only an empty name, as in "--=x", gets here.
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
std::string takeLongOption(std::string_view given, ChartOptions& options, bool& formGiven) {
  std::string error;
  const std::size_t equals = given.find('=');
  // The name is checked before the "=", so "--foo=1" is reported as unknown and "--svg=1" as
  // taking no value.
  const std::string name = fullName(given.substr(0, equals), error);
  if (!error.empty()) return error;
  if (equals != std::string_view::npos) return "option '--" + name + "' takes no value";
  if (name == "help") options.help = true;
  if (name == "version") options.version = true;
  if (name == "svg" || name == "csv") {
    const ChartForm form = name == "svg" ? ChartForm::kSvg : ChartForm::kCsv;
    // Repeating the same form is accepted; only a different second one is refused.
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
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" is too short to be an option and falls through to the report.
    if (!optionsEnded && argument.size() >= 2 && argument[0] == '-') {
      parsed.usageError = argument[1] == '-' ? takeLongOption(std::string_view(argument).substr(2),
                                                              parsed.options, formGiven)
                                             : "unknown option '-" + argument.substr(1, 1) + "'";
    } else if (reportGiven) {
      parsed.usageError = "only one REPORT can be charted at a time";
    } else {
      reportGiven = true;
      // "-" leaves the path unset but still counts as the one report, so a second name after it is
      // refused.
      if (argument != "-") parsed.options.report = argument;
    }
    if (!parsed.usageError.empty()) return parsed;
  }
  return parsed;
}

}  // namespace morvantic::chart
