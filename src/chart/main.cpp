// morvantic-chart: draws the months of a report that Morvantic wrote, or lists them as CSV.
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_options.h"
#include "chart/charter.h"
#include "platform/core/command_line.h"

namespace {

constexpr const char* kUsage =
    "Usage: morvantic-chart [--svg | --csv] [--height ROWS] [--width COLUMNS] [REPORT]\n"
    "Draw the files and the kilobytes of each month of 1990 to 1993 from a report that\n"
    "morvantic wrote: the file REPORT, or standard input when none is named (or for -).\n"
    "\n"
    "      --svg              write an SVG image of the two charts\n"
    "      --csv              write the 48 months as CSV: year,month,files,kilobytes,exact\n"
    "      --height ROWS      draw the terminal chart for ROWS rows (20 to 1000)\n"
    "      --width COLUMNS    draw it for COLUMNS columns (40 to 1000)\n"
    "      --help             show this help and exit\n"
    "      --version          show the version and exit\n"
    "\n"
    "Without an option the charts are drawn for the terminal: with block characters in a\n"
    "UTF-8 locale, plain ASCII in any other; in colour when standard output is a terminal\n"
    "and NO_COLOR is not set. They fit the terminal's size in its rows less one (the size\n"
    "of standard output when it is a terminal, 80 x 24 otherwise).\n"
    "\n"
    "Exit status: 0 when the charts were written, 1 when the input is not a complete report\n"
    "or could not be read or written, 2 for a usage error.\n"
    "\n"
    "Example: morvantic-chart --svg REPORT.TXT > months.svg\n";

// Block characters where the locale's characters are UTF-8; only the character type is taken
// from the environment, so numbers keep their points.
bool localeIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = ::nl_langinfo(CODESET);
  return std::strcmp(codeset, "UTF-8") == 0;
}

// Colour on a terminal that can show it, unless NO_COLOR asks for none.
bool colourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return ::isatty(STDOUT_FILENO) == 1 && (noColour == nullptr || *noColour == '\0') &&
         term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// The terminal's size when standard output is one, 80 x 24 otherwise; the options' size first.
morvantic::chart::TerminalSize terminalSize(const morvantic::chart::ChartOptions& options) {
  morvantic::chart::TerminalSize size;
  winsize window = {};
  if (::isatty(STDOUT_FILENO) == 1 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0) {
    if (window.ws_row > 0) size.rows = window.ws_row;
    if (window.ws_col > 0) size.columns = window.ws_col;
  }
  if (options.height) size.rows = *options.height;
  if (options.width) size.columns = *options.width;
  return size;
}

// Writes the help or the version, or says why it could not and gives the status of a chart
// that could not be written.
int writeToStandardOutput(const std::string& text, std::string_view what) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
    return morvantic::chart::kCharted;
  const int error = errno;
  const std::string program(morvantic::chart::kProgramName);
  std::fprintf(stderr, "%s: cannot write %s to standard output: %s\n", program.c_str(),
               std::string(what).c_str(), std::strerror(error));
  return morvantic::chart::kRefused;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morvantic::chart;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ParsedChartOptions parsed = parseChartOptions(arguments);
  if (!parsed.usageError.empty()) {
    std::fputs(morvantic::usageErrorLines(kProgramName, parsed.usageError).c_str(), stderr);
    return kBadUsage;
  }
  if (parsed.options.help) return writeToStandardOutput(kUsage, "the help");
  if (parsed.options.version)
    return writeToStandardOutput(
        std::string(kProgramName) + " (Morvantic) " + MORVANTIC_VERSION + "\n", "the version");
  const TerminalStyle style{localeIsUtf8(), colourWanted()};
  return runChart(parsed.options, style, terminalSize(parsed.options), STDIN_FILENO, STDOUT_FILENO,
                  STDERR_FILENO);
}
