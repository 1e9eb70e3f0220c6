/*
 * Gives a row date only where both the size and the year can stand in a listing row. The size is
 * checked first, so its reason is the one reported when both fail. The overloads differ in the
 * date's source: a timestamp goes through listedDate, while stored fields are returned unchanged.
 */
#include "list/row_checks.h"

#include "list/row_date.h"

namespace morvantic::list {

namespace {

bool sizeFits(std::int64_t size, std::string& whyLeftOut) {
  // Below zero means a size that is not known; an empty file's zero passes.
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

}  // namespace

std::optional<RowDate> rowDateFor(std::int64_t size, std::time_t modified,
                                  std::string& whyLeftOut) {
  if (!sizeFits(size, whyLeftOut)) return std::nullopt;
  return listedDate(modified, whyLeftOut);
}

std::optional<RowDate> rowDateFor(std::int64_t size, const std::optional<RowDate>& stored,
                                  std::string& whyLeftOut) {
  if (!sizeFits(size, whyLeftOut)) return std::nullopt;
  if (!stored) {
    whyLeftOut = "its stored date is no date";
    return std::nullopt;
  }
  if (misreadsAsTabulatedYear(stored->year)) {
    whyLeftOut = "dated " + std::to_string(stored->year) +
                 ", which the analysis would count as 19" +
                 std::to_string(twoDigitYear(stored->year));
    return std::nullopt;
  }
  return stored;
}

}  // namespace morvantic::list
