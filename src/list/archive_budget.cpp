#include "list/archive_budget.h"

namespace morvantic::list {

bool DecompressionBudget::charge(std::uint64_t bytes) {
  if (spent_) return false;
  if (bytes > limit_ - used_) {
    used_ = limit_;
    spent_ = true;
    return false;
  }
  used_ += bytes;
  return true;
}

}  // namespace morvantic::list
