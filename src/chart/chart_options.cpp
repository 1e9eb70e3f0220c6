/*
 * Turns the command line into ChartOptions. The parser is given the option table and three
 * callbacks that share one Reading, which writes straight into the result and remembers what has
 * been given, so that conflicts show. A callback returns an empty text to accept its argument, or
 * else the usage error.
 */
#include "chart/chart_options.h"

#include <array>
#include <charconv>

#include "chart/terminal_chart.h"
#include "platform/core/command_line.h"

namespace morvantic::chart {

namespace {

// These places index kOptions, so both must keep the same order; takeSize also looks up the
// option's name this way.
enum OptionPlace : std::size_t { kSvg, kCsv, kHelp, kVersion, kHeight, kWidth };

constexpr std::array<CommandOption, 6> kOptions = {{
    {'\0', "svg"},
    {'\0', "csv"},
    {'\0', "help"},
    {'\0', "version"},
    {'\0', "height", true},
    {'\0', "width", true},
}};

// What the options and the report given so far have settled.
struct Reading {
  ChartOptions& options;
  bool formGiven = false;
  bool reportGiven = false;

  std::string takeOption(std::size_t option) {
    if (option == kHelp) options.help = true;
    if (option == kVersion) options.version = true;
    if (option == kSvg || option == kCsv) {
      const ChartForm form = option == kSvg ? ChartForm::kSvg : ChartForm::kCsv;
      // Repeating the same option is accepted. Without formGiven, the first --svg would already
      // clash with the default terminal form.
      if (formGiven && options.form != form)
        return "options '--svg' and '--csv' exclude each other";
      options.form = form;
      formGiven = true;
    }
    return {};
  }

  // Sets --height or --width from its value; the usage error otherwise.
  std::string takeSize(std::size_t option, const std::string& value) {
    const bool height = option == kHeight;
    const int fewest = height ? TerminalSize::kFewestRows : TerminalSize::kFewestColumns;
    int number = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    // The conversion must use up the whole value: "80x" stops at the "x" and is refused, as are an
    // empty value and one too large for an int.
    if (error != std::errc() || stop != end || number < fewest || number > kMostRowsOrColumns)
      return "option '--" + std::string(kOptions[option].name) + "' takes a number of " +
             (height ? "rows" : "columns") + " from " + std::to_string(fewest) + " to " +
             std::to_string(kMostRowsOrColumns);
    (height ? options.height : options.width) = number;
    return {};
  }

  std::string takeReport(const std::string& report) {
    if (reportGiven) return "only one REPORT can be charted at a time";
    // Set for "-" too, which leaves options.report empty, so "-" followed by a path is refused as
    // a second report.
    reportGiven = true;
    if (report != "-") options.report = report;
    return {};
  }
};

}  // namespace

ParsedChartOptions parseChartOptions(const std::vector<std::string>& arguments) {
  ParsedChartOptions parsed;
  Reading reading{parsed.options};
  parsed.usageError =
      readCommandLine(arguments, kOptions,
                      {[&reading](std::size_t option) { return reading.takeOption(option); },
                       [&reading](const std::string& report) { return reading.takeReport(report); },
                       [&reading](std::size_t option, const std::string& value) {
                         return reading.takeSize(option, value);
                       }});
  return parsed;
}

}  // namespace morvantic::chart
