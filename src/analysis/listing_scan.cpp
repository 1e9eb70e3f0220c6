#include "analysis/listing_scan.h"

#include <cstdint>

#include "analysis/gif_filter.h"
#include "analysis/line_fields.h"
#include "analysis/progress_indicator.h"

namespace morvantic {

namespace {

// Which lines read the clock. A line that needed a read from the host may have waited for it,
// so it reads the clock, as does every kLinesPerReading-th line in between: those lines come
// from a block in memory, all of them in well under a millisecond, so the indicator turns at
// the same moments, to the eye, as with a reading on every line.
struct ClockPace {
  static constexpr unsigned kLinesPerReading = 16;

  bool readsClock(std::uint64_t blockReads) {
    if (blockReads == blockReadsSeen && --linesToReading != 0) [[likely]]
      return false;
    blockReadsSeen = blockReads;
    linesToReading = kLinesPerReading;
    return true;
  }

  std::uint64_t blockReadsSeen = 0;
  unsigned linesToReading = 1;
};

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
  // The reader finds the lines that hold no mark's first byte, which need no GIF test.
  if (excludeGif) listing.watchFor(kGifMarkLead);
  ProgressIndicator indicator;
  indicator.start(console);
  ClockPace pace;
  do {
    const std::string_view line = listing.readLine();
    if (pace.readsClock(listing.blockReads()))
      indicator.turn(console);
    else
      indicator.show(console);
    if (!(excludeGif && listing.lineMayHoldWatchedByte() && containsGifMark(line)))
      countLine(line, tallies, copyOtherYearLine);
    console.resetTextWindow();
  } while (!listing.atEnd());
}

}  // namespace morvantic
