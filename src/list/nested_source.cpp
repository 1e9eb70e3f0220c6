#include "list/nested_source.h"

#include <algorithm>

namespace morvantic::list {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 16;
constexpr std::size_t kPeekStep = 1024;

}  // namespace

MemberStream::MemberStream(ArchiveReader& outer, DecompressionBudget& budget)
    : outer_(outer), budget_(budget), block_(kBlockSize) {}

std::int64_t MemberStream::take(char* into, std::size_t most) {
  if (ended_ || failed()) return 0;
  const std::int64_t n = outer_.readData(into, most);
  if (n < 0) {
    error_ = outer_.errorText();
    return -1;
  }
  if (n == 0) ended_ = true;
  if (!budget_.charge(static_cast<std::uint64_t>(n))) {
    error_ = "the decompression budget is spent";
    return -1;
  }
  return n;
}

std::string_view MemberStream::peek(std::size_t least) {
  while (peeked_.size() < least && !ended_ && !failed()) {
    const std::size_t step = std::max(kPeekStep, least - peeked_.size());
    const std::size_t at = peeked_.size();
    peeked_.resize(at + step);
    const std::int64_t n = take(peeked_.data() + at, step);
    peeked_.resize(at + static_cast<std::size_t>(std::max<std::int64_t>(0, n)));
  }
  return peeked_;
}

std::int64_t MemberStream::read(const void** block, std::size_t most) {
  if (replayed_ < peeked_.size()) {
    const std::size_t n = std::min(most, peeked_.size() - replayed_);
    *block = peeked_.data() + replayed_;
    replayed_ += n;
    return static_cast<std::int64_t>(n);
  }
  const std::int64_t n = take(block_.data(), std::min(most, block_.size()));
  *block = block_.data();
  return n;
}

}  // namespace morvantic::list
