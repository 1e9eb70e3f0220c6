#pragma once

#include <functional>
#include <string_view>

#include "analysis/date_tallies.h"
#include "platform/console.h"
#include "platform/files.h"

namespace morvantic {

// Where the lines of other years go (the main sequence passes the report writer's
// copyOtherYearLine).
using OtherYearSink = std::function<void(std::string_view line)>;

// Reads the listing open on listingChannel to its end, turning the progress indicator at
// row 8, column 15, and tallies every accepted line.
void scanListing(Files& files, int listingChannel, Console& console, std::string_view excludeGifAnswer,
                 DateTallies& tallies, const OtherYearSink& copyOtherYearLine);

}  // namespace morvantic
