#include "chart/chart_options.h"

#include <array>

#include "platform/core/command_line.h"

namespace morvantic::chart {

namespace {

enum OptionPlace : std::size_t { kSvg, kCsv, kHelp, kVersion };

constexpr std::array<CommandOption, 4> kOptions = {{
    {'\0', "svg"},
    {'\0', "csv"},
    {'\0', "help"},
    {'\0', "version"},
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
      if (formGiven && options.form != form)
        return "options '--svg' and '--csv' exclude each other";
      options.form = form;
      formGiven = true;
    }
    return {};
  }

  std::string takeReport(const std::string& report) {
    if (reportGiven) return "only one REPORT can be charted at a time";
    reportGiven = true;
    if (report != "-") options.report = report;
    return {};
  }
};

}  // namespace

ParsedChartOptions parseChartOptions(const std::vector<std::string>& arguments) {
  ParsedChartOptions parsed;
  Reading reading{parsed.options};
  parsed.usageError = readCommandLine(
      arguments, kOptions,
      {[&reading](std::size_t option) { return reading.takeOption(option); },
       [&reading](const std::string& report) { return reading.takeReport(report); }});
  return parsed;
}

}  // namespace morvantic::chart
