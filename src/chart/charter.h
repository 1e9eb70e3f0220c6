#pragma once

#include "chart/chart_options.h"
#include "chart/terminal_chart.h"
#include "platform/core/command_line.h"

namespace morvantic::chart {

inline constexpr std::string_view kProgramName = "morvantic-chart";

// Exit statuses of morvantic-chart.
inline constexpr int kCharted = 0;
inline constexpr int kRefused = 1;  // not a complete report, or it could not be read or written
inline constexpr int kBadUsage = kUsageErrorStatus;

// Reads the report (the file the options name, or the input descriptor), writes the form the
// options ask for to the output descriptor (the terminal chart in the style and for the size
// given), and gives the exit status. Every refusal is one line on the message descriptor.
int runChart(const ChartOptions& options, TerminalStyle style, TerminalSize size,
             int inputDescriptor, int outputDescriptor, int messageDescriptor);

}  // namespace morvantic::chart
