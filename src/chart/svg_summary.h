#pragma once

#include <string>

#include "chart/report_tables.h"

namespace morvantic::chart {

// The text of the SVG's <desc>, for a reader who cannot see the picture: what the charts show,
// each chart's title with its peak, the totals of each year and of all years, what "All years"
// holds of other years, and the years without files ("Every year has files." when there are
// none).
std::string svgSummary(const ReportTables& tables);

}  // namespace morvantic::chart
