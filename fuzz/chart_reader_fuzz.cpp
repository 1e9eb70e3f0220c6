// Feeds arbitrary texts to the chart's report reader. Whatever it reads as a report must chart
// in every form, and reading the same text from a shorter end part must give the same tables
// or a refusal, never other tables.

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
  for (const bool unicode : {false, true})
    if (morvantic::chart::drawTerminalChart(*whole.tables, {unicode, unicode}).empty())
      std::abort();
  if (morvantic::chart::drawSvgChart(*whole.tables).find("</svg>") == std::string::npos)
    std::abort();
  for (const std::size_t tail : {std::size_t{3000}, std::size_t{2600}, std::size_t{1500}}) {
    const ReportReading part = readWithTail(text, tail);
    if (part.tables && morvantic::chart::writeCsv(*part.tables) != csv) std::abort();
  }
  return 0;
}
