#include "analysis/listing_scan.h"

#include "analysis/gif_filter.h"
#include "analysis/line_fields.h"
#include "analysis/progress_indicator.h"

namespace morvantic {

namespace {

void countLine(std::string_view line, DateTallies& tallies,
               const OtherYearSink& copyOtherYearLine) {
  // Every field is decoded before the line is judged, so a field that fails stops the run
  // even on a line that would not have been counted.
  const LineFields fields = decodeLineFields(line);
  if (!isAccepted(fields)) return;
  if (isTabulatedYear(fields.year)) {
    tallies.tallyYear(fields.year, fields.month, fields.approxK);
  } else {
    tallies.tallyOther(fields.approxK);
    copyOtherYearLine(line);
  }
}

}  // namespace

void scanListing(LineReader& listing, Console& console, std::string_view excludeGifAnswer,
                 DateTallies& tallies, const OtherYearSink& copyOtherYearLine) {
  const bool excludeGif = excludesGif(excludeGifAnswer);
  ProgressIndicator indicator;
  indicator.start(console);
  do {
    const std::string_view line = listing.readLine();
    indicator.turn(console);
    if (!(excludeGif && containsGifMark(line))) countLine(line, tallies, copyOtherYearLine);
    console.resetTextWindow();
  } while (!listing.atEnd());
}

}  // namespace morvantic
