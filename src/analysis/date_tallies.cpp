/*
 * Sums the year totals rather than the month cells, so files whose month has no cell still count.
 */
#include "analysis/date_tallies.h"

namespace morvantic {

void DateTallies::computeTotals() {
  double count = 0;
  double kilobytes = 0;
  for (const YearTally& tally : byYear) {
    count += tally.yearCount;
    kilobytes += tally.yearK;
  }
  totalCount = static_cast<float>(count + otherCount);
  totalK = static_cast<float>(kilobytes + otherK);
}

}  // namespace morvantic
