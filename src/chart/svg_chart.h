#pragma once

#include <string>

#include "chart/report_tables.h"

namespace morvantic::chart {

// A self-contained SVG image of 960 x 640 (with the same viewBox): the chart of files above the
// chart of kilobytes, each with bands and labels for the years, the months' initials, ticks on
// its scale and the peak named; every bar carries a <title> with its month and both figures.
// An empty month has no bar; a figure below zero has none either, but a mark under the axis.
// The image needs no script and no external font (generic font families only).
std::string drawSvgChart(const ReportTables& tables);

}  // namespace morvantic::chart
