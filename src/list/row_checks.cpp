#include "list/row_checks.h"

#include <climits>

namespace morvantic::list {

namespace {

bool rowDateOf(std::time_t seconds, RowDate& date) {
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) return false;
  const long long year = static_cast<long long>(local.tm_year) + 1900;
  if (year > INT_MAX) return false;
  date = {static_cast<int>(year), local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
  return true;
}

}  // namespace

std::string rowRefusal(std::int64_t size, std::time_t modified, RowDate& date) {
  if (size < 0) return "its size cannot be read";
  if (size >= kFirstSizeTooLarge)
    return std::to_string(size) + " bytes, more than the 33,553,919 that a listing row can hold";
  if (!rowDateOf(modified, date)) return "its date cannot be written";
  if (misreadsAsTabulatedYear(date.year))
    return "dated " + std::to_string(date.year) + ", which the analysis would count as 19" +
           std::to_string(twoDigitYear(date.year));
  return {};
}

}  // namespace morvantic::list
