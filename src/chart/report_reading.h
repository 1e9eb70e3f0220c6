#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chart/report_tables.h"

namespace morvantic::chart {

// The tables of a report, or why the text is not a complete report that Morvantic wrote.
struct ReportReading {
  std::optional<ReportTables> tables;
  std::string refusal;  // what the input is, for the message: "is cut short: ..."
};

// The refusal of a text that holds a second report after the first.
inline constexpr std::string_view kSecondReport =
    "is not one report: a second report begins after the first";

// Reads a report from its two ends: `head` is the text's first bytes, `tail` its last bytes,
// `size` the whole text's length (the tail is the whole text when it is as long). The opening
// lines are read from the start; the tables, from the end, since the lines copied in between
// may hold any bytes, also ones that look like table lines. Every table line must be exactly
// as the report writer writes it, and every figure a text its field can show and the writer
// can write (a file count is never below zero). Each refusal names what it found: line ends
// that are not CR LF, a second report's opening line, an empty line too many.
ReportReading readReport(std::string_view head, std::string_view tail, std::uint64_t size);

}  // namespace morvantic::chart
