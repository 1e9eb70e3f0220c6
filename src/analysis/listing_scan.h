#pragma once

#include <functional>
#include <string_view>

#include "analysis/date_tallies.h"
#include "platform/console/console.h"
#include "platform/files/line_reader.h"

namespace morvantic {

// Where the lines of other years go (the main sequence passes the report writer's
// copyOtherYearLine).
using OtherYearSink = std::function<void(std::string_view line)>;

// Reads the listing to its end, turning the progress indicator at
// row 8, column 15, and tallies every accepted line; the accepted lines of years other than
// 90 to 93 go to copyOtherYearLine exactly as read. The first line is read before any end
// test, so an empty listing fails with code 62. Where a failure leaves the cursor: row 9,
// column 1 (below "Working..") while the first line is read; row 8, column 16 while a line
// is decoded or copied; row 1, column 1 while a later line is read.
void scanListing(LineReader& listing, Console& console, std::string_view excludeGifAnswer,
                 DateTallies& tallies, const OtherYearSink& copyOtherYearLine);

}  // namespace morvantic
