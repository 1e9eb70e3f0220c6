/*
 * Turns a time or a stored date into the date of a listing row, or gives none with the reason.
 * Timestamps go through localtime_r and rowDateOf; stored dates skip both, so no time zone touches
 * them. Either way the year meets the same test, after the size where there is one.
 */
#include "list/row_date.h"

#include <limits>

namespace morvantic::list {

namespace {

bool sizeFits(std::int64_t size, std::string& whyLeftOut) {
  if (size < 0) {
    whyLeftOut = "its size cannot be read";
    return false;
  }
  if (size >= kFirstSizeTooLarge) {
    whyLeftOut =
        std::to_string(size) + " bytes, more than the 33,553,919 that a listing row can hold";
    return false;
  }
  return true;
}

bool yearFits(int year, std::string& whyLeftOut) {
  if (!misreadsAsTabulatedYear(year)) return true;
  whyLeftOut = "dated " + std::to_string(year) + ", which the analysis would count as 19" +
               std::to_string(twoDigitYear(year));
  return false;
}

}  // namespace

std::optional<RowDate> rowDateOf(const std::tm& local) {
  constexpr int kFirstYear = 1900;
  // Tested before the addition, since overflowing an int is undefined: the greatest tm_year let
  // through is 2,147,481,747.
  if (local.tm_year > std::numeric_limits<int>::max() - kFirstYear) return std::nullopt;
  // Months count from 0 in a tm and from 1 in a row: tm_year 95 with tm_mon 11 becomes 1995, month
  // 12.
  return RowDate{local.tm_year + kFirstYear, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                 local.tm_min};
}

std::optional<RowDate> listedDate(std::time_t modified, std::string& whyLeftOut) {
  std::tm local{};
  std::optional<RowDate> date;
  // A failed conversion and a year too large for an int both leave the date empty, and so share
  // the reason below.
  if (::localtime_r(&modified, &local) != nullptr) date = rowDateOf(local);
  if (!date) {
    whyLeftOut = "its date cannot be written";
    return std::nullopt;
  }
  if (!yearFits(date->year, whyLeftOut)) return std::nullopt;
  return date;
}

std::optional<RowDate> rowDateOfFile(std::int64_t size, std::time_t modified,
                                     std::string& whyLeftOut) {
  if (!sizeFits(size, whyLeftOut)) return std::nullopt;
  return listedDate(modified, whyLeftOut);
}

std::optional<RowDate> rowDateOfFile(std::int64_t size, const std::optional<RowDate>& stored,
                                     std::string& whyLeftOut) {
  if (!sizeFits(size, whyLeftOut)) return std::nullopt;
  if (!stored) {
    whyLeftOut = "its stored date is no date";
    return std::nullopt;
  }
  if (!yearFits(stored->year, whyLeftOut)) return std::nullopt;
  return stored;
}

}  // namespace morvantic::list
