#pragma once

#include <cstdint>

namespace morvantic::list {

// The least budget of an archive on disk (1 GiB), and how many bytes each of its own bytes may
// decompress to beyond that: a little above deflate's largest ratio (about 1,032 : 1), so that
// a legitimate archive, whose stream compresses by less, is listed whole, while bzip2 and xz
// streams of far higher ratios (1 GiB of zeros is 785 bytes of bzip2) are stopped.
inline constexpr std::uint64_t kLeastDecompressionBudget = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kDecompressionBudgetPerByte = 1100;

// The budget of an archive on disk of the size: the larger of the least budget and the size
// times the bytes per byte, at most the largest 64-bit count.
std::uint64_t budgetForFile(std::int64_t fileSize, std::uint64_t least, std::uint64_t perByte);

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
  std::uint64_t limit() const { return limit_; }

 private:
  std::uint64_t limit_;
  std::uint64_t used_ = 0;
  bool spent_ = false;
};

}  // namespace morvantic::list
