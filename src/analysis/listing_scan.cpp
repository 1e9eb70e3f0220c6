#include "analysis/listing_scan.h"

namespace morvantic {

// Stand-in until the scan lands: reads every line and tallies nothing.
void scanListing(Files& files, int listingChannel, Console& console, std::string_view,
                 DateTallies&, const OtherYearSink&) {
  do {
    files.readLine(listingChannel);
    console.resetTextWindow();
  } while (!files.atEnd(listingChannel));
}

}  // namespace morvantic
