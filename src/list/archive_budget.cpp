/*
 * Derives a byte allowance from a file's size, capped instead of wrapping, and counts charges
 * against it until one does not fit.
 */
#include "list/archive_budget.h"

#include <algorithm>
#include <limits>

namespace morvantic::list {

std::uint64_t budgetForFile(std::int64_t fileSize, std::uint64_t least, std::uint64_t perByte) {
  const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, fileSize));
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t grown = perByte != 0 && size > kMost / perByte ? kMost : size * perByte;
  return std::max(least, grown);
}

bool DecompressionBudget::charge(std::uint64_t bytes) {
  if (spent_) return false;
  // used_ never exceeds limit_, so this subtraction cannot wrap, as used_ + bytes could.
  if (bytes > limit_ - used_) {
    used_ = limit_;
    spent_ = true;
    return false;
  }
  used_ += bytes;
  return true;
}

}  // namespace morvantic::list
