// Feeds arbitrary texts to the chart's report reader. Whatever it reads as a report must chart
// in every form (the terminal chart within the size it is drawn for), and reading the same text
// from a shorter end part must give the same tables or a refusal, never other tables.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart/csv_table.h"
#include "chart/report_reading.h"
#include "chart/svg_chart.h"
#include "chart/terminal_chart.h"

namespace {

using morvantic::chart::ReportReading;

ReportReading readWithTail(std::string_view text, std::size_t tailBytes) {
  const std::size_t tail = tailBytes < text.size() ? tailBytes : text.size();
  return morvantic::chart::readReport(text.substr(0, 4096), text.substr(text.size() - tail),
                                      text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ReportReading whole = readWithTail(text, size);
  if (!whole.tables) {
    if (whole.refusal.empty()) std::abort();
    return 0;
  }
  const std::string csv = morvantic::chart::writeCsv(*whole.tables);
  std::size_t records = 0;
  for (std::size_t at = 0; (at = csv.find("\r\n", at)) != std::string::npos; at += 2) ++records;
  if (records != 49) std::abort();
  // Every size from 24 rows and 40 columns: at most its rows less one, no line wider than it.
  for (const bool unicode : {false, true})
    for (const morvantic::chart::TerminalSize terminal :
         {morvantic::chart::TerminalSize{24, 40}, morvantic::chart::TerminalSize{24, 76},
          morvantic::chart::TerminalSize{24, 80}, morvantic::chart::TerminalSize{43, 132}}) {
      const std::string chart =
          morvantic::chart::drawTerminalChart(*whole.tables, {unicode, false}, terminal);
      std::size_t lines = 0, columns = 0;
      for (const char c : chart) {
        if (c == '\n') {
          if (columns > static_cast<std::size_t>(terminal.columns)) std::abort();
          ++lines, columns = 0;
        } else if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {
          ++columns;
        }
      }
      if (lines == 0 || lines > static_cast<std::size_t>(terminal.rows - 1)) std::abort();
    }
  if (morvantic::chart::drawSvgChart(*whole.tables).find("</svg>") == std::string::npos)
    std::abort();
  for (const std::size_t tail : {std::size_t{3000}, std::size_t{2600}, std::size_t{1500}}) {
    const ReportReading part = readWithTail(text, tail);
    if (part.tables && morvantic::chart::writeCsv(*part.tables) != csv) std::abort();
  }
  return 0;
}
