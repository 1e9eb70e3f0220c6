#pragma once

#include <array>
#include <cstdint>

namespace morvantic {

// Counts and kilobyte sums are single precision, as the report prints them: whole numbers
// are held exactly up to 16,777,216, and a cell stops growing there.
struct YearTally {
  std::array<float, 12> monthCount{};  // months 1 to 12 at 0 to 11
  std::array<float, 12> monthK{};
  float yearCount = 0;
  float yearK = 0;
};

struct DateTallies {
  static constexpr std::int16_t kFirstYear = 90;
  static constexpr std::int16_t kLastYear = 93;

  std::array<YearTally, 4> byYear{};  // 90, 91, 92, 93
  float otherCount = 0;
  float otherK = 0;
  float totalCount = 0;
  float totalK = 0;

  YearTally& year(std::int16_t year) { return byYear[static_cast<std::size_t>(year - kFirstYear)]; }
  const YearTally& year(std::int16_t year) const {
    return byYear[static_cast<std::size_t>(year - kFirstYear)];
  }

  // Counts one accepted file of a year 90 to 93. A month outside 1 to 12 has no cell: the
  // file counts in the year's totals only. Inline, like tallyOther: the scan tallies nearly
  // every line.
  void tallyYear(std::int16_t yearNumber, std::int16_t month, std::int16_t approxK) {
    YearTally& tally = year(yearNumber);
    const float kilobytes = static_cast<float>(approxK);
    const auto cell = static_cast<unsigned>(month - 1);
    if (cell < 12) {
      tally.monthCount[cell] += 1.0f;
      tally.monthK[cell] += kilobytes;
    }
    tally.yearCount += 1.0f;
    tally.yearK += kilobytes;
  }
  void tallyOther(std::int16_t approxK) {
    otherCount += 1.0f;
    otherK += static_cast<float>(approxK);
  }
  // Forms the grand totals of all years, summed in double and stored as single precision.
  void computeTotals();
};

}  // namespace morvantic
