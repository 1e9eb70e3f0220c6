#pragma once

#include <string>

#include "chart/report_tables.h"

namespace morvantic::chart {

// The header "year,month,files,kilobytes,exact" and one record per month from January 1990,
// as RFC 4180 text (every record ended by CR LF). The figures are the tables' values in plain
// decimal digits; exact is 1 where both were printed with all their digits, 0 where one of
// them is in exponent form.
std::string writeCsv(const ReportTables& tables);

}  // namespace morvantic::chart
