/*
 * Checks the size before the date, so a file that fails both is reported for its size. whyLeftOut
 * is written only when no date is returned.
 */
#include "list/row_checks.h"

#include "list/row_date.h"

namespace morvantic::list {

std::optional<RowDate> rowDateFor(std::int64_t size, std::time_t modified,
                                  std::string& whyLeftOut) {
  if (size < 0) {
    whyLeftOut = "its size cannot be read";
    return std::nullopt;
  }
  if (size >= kFirstSizeTooLarge) {
    whyLeftOut =
        std::to_string(size) + " bytes, more than the 33,553,919 that a listing row can hold";
    return std::nullopt;
  }
  return listedDate(modified, whyLeftOut);
}

}  // namespace morvantic::list
