#pragma once

#include <cstdint>

namespace morvantic::list {

// The bytes that one archive on disk may decompress, together with every archive inside it, so
// that a crafted archive cannot keep the lister busy without end. One budget serves every
// reader and source inside one file on disk; each charges what it decompresses or takes from
// a member, and none looks into another's counts.
class DecompressionBudget {
 public:
  explicit DecompressionBudget(std::uint64_t bytes) : limit_(bytes) {}

  // Charges the bytes; false, from then on, once they no longer fit.
  bool charge(std::uint64_t bytes);
  bool spent() const { return spent_; }

 private:
  std::uint64_t limit_;
  std::uint64_t used_ = 0;
  bool spent_ = false;
};

}  // namespace morvantic::list
