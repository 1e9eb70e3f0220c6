#pragma once

#include <string>

#include "chart/report_tables.h"

namespace morvantic::chart {

// A self-contained SVG image, as wide as its container up to 960 pixels (width="100%" with a
// viewBox): the chart of files above the chart of kilobytes, each with bands and labels for the
// years, every third month's initial, four to six gridlines at round values and the peak's value
// over its bars; bars below zero hang under the axis. Every month of each chart has a tooltip
// over its full height, empty months too. The image is an img role labelled by its <title> and
// its <desc>, a text summary of the totals, the peak and the empty years. A dark colour scheme
// follows prefers-color-scheme. It needs no script and no external font (generic families).
std::string drawSvgChart(const ReportTables& tables);

}  // namespace morvantic::chart
