#include "analysis/date_tallies.h"

namespace morvantic {

void DateTallies::tallyYear(std::int16_t yearNumber, std::int16_t month, std::int16_t approxK) {
  YearTally& tally = year(yearNumber);
  if (month >= 1 && month <= 12) {
    tally.monthCount[static_cast<std::size_t>(month - 1)] += 1.0f;
    tally.monthK[static_cast<std::size_t>(month - 1)] += static_cast<float>(approxK);
  }
  tally.yearCount += 1.0f;
  tally.yearK += static_cast<float>(approxK);
}

void DateTallies::tallyOther(std::int16_t approxK) {
  otherCount += 1.0f;
  otherK += static_cast<float>(approxK);
}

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
