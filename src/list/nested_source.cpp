/*
 * Serves the bytes of an archive member, either streamed from the outer reader or from a string in
 * memory. In the stream, peek and read both pull through take, the one place that charges the
 * budget and records the end or an error. What peek pulls gathers in peeked_, which read hands out
 * before it pulls more, and which takeWhole moves out as a string.
 */
#include "list/nested_source.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace morvantic::list {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 16;
constexpr std::size_t kPeekStep = 1024;
constexpr std::uint64_t kFirstReadCost = std::uint64_t{256} << 10;

}  // namespace

MemberStream::MemberStream(ArchiveReader& outer, DecompressionBudget& budget,
                           std::int64_t memberSize)
    : outer_(outer),
      budget_(budget),
      memberSize_(memberSize),
      firstReadCost_(memberSize < 0 ? kFirstReadCost
                                    : std::min<std::uint64_t>(
                                          static_cast<std::uint64_t>(memberSize), kFirstReadCost)) {
}

std::int64_t MemberStream::take(char* into, std::size_t most) {
  // After the end or an error the outer reader is not asked again; the 0 returned is the same for
  // both, and failed() tells them apart.
  if (ended_ || failed()) return 0;
  const std::int64_t n = outer_.readData(into, most);
  if (n < 0) {
    error_ = outer_.errorText();
    return -1;
  }
  if (n == 0) ended_ = true;
  const auto taken = static_cast<std::uint64_t>(n);
  // The larger of the two is charged: a first read of 1024 bytes from a 1 MiB member costs 262144,
  // a second of 1024 costs 1024.
  if (!budget_.charge(std::max(taken, std::exchange(firstReadCost_, 0)))) {
    error_ = "the decompression budget is spent";
    return -1;
  }
  return n;
}

std::string_view MemberStream::peek(std::size_t least) {
  // With full reads, peek(5000) grows the buffer to 1024, 2048, 4096 and then 5000 bytes.
  while (peeked_.size() < least && !ended_ && !failed()) {
    // Growing by what it holds, so that a long peek of a short member allocates little.
    const std::size_t step = std::min(least - peeked_.size(), std::max(kPeekStep, peeked_.size()));
    const std::size_t at = peeked_.size();
    peeked_.resize(at + step);
    const std::int64_t n = take(peeked_.data() + at, step);
    peeked_.resize(at + static_cast<std::size_t>(std::max<std::int64_t>(0, n)));
  }
  return peeked_;
}

std::optional<std::string> MemberStream::takeWhole(std::size_t most) {
  // Room for the whole member at once, where the table's size says it fits: grown step by step,
  // the bytes would take up to twice their size.
  if (memberSize_ >= 0 && static_cast<std::uint64_t>(memberSize_) <= most)
    peeked_.reserve(static_cast<std::size_t>(memberSize_) + 1);
  // The end shows only in a read that gives 0 bytes, so one byte more is asked: a member of
  // exactly `most` bytes is then seen to end.
  peek(most + 1);
  // On refusal the peeked bytes stay, so read can still give them.
  if (failed() || !ended_ || peeked_.size() > most || replayed_ > 0) return std::nullopt;
  return std::exchange(peeked_, {});
}

std::int64_t MemberStream::read(const void** block, std::size_t most) {
  // A block never mixes peeked and fresh bytes; it may be shorter than `most`.
  if (replayed_ < peeked_.size()) {
    const std::size_t n = std::min(most, peeked_.size() - replayed_);
    *block = peeked_.data() + replayed_;
    replayed_ += n;
    return static_cast<std::int64_t>(n);
  }
  // Left uninitialised: most members are looked at and never read on, and clearing 64 KiB
  // for each of them cost more than reading their first bytes.
  if (!block_) block_.reset(new char[kBlockSize]);
  const std::int64_t n = take(block_.get(), std::min(most, kBlockSize));
  *block = block_.get();
  return n;
}

std::int64_t MemberInMemory::read(const void** block, std::size_t most) {
  // The inner min keeps the unsigned subtraction from wrapping should position_ lie past the end.
  const std::size_t n = std::min(most, bytes_.size() - std::min(position_, bytes_.size()));
  *block = bytes_.data() + std::min(position_, bytes_.size());
  position_ += n;
  return static_cast<std::int64_t>(n);
}

std::int64_t MemberInMemory::skip(std::int64_t request) {
  const auto room = static_cast<std::int64_t>(bytes_.size() - std::min(position_, bytes_.size()));
  // At 90 of 100 bytes, a request for 50 skips 10; a negative one skips none.
  const std::int64_t skipped = std::clamp<std::int64_t>(request, 0, room);
  position_ += static_cast<std::size_t>(skipped);
  return skipped;
}

std::int64_t MemberInMemory::seek(std::int64_t offset, int whence) {
  const std::int64_t position =
      seekedPosition(static_cast<std::int64_t>(position_), static_cast<std::int64_t>(bytes_.size()),
                     offset, whence);
  // A negative result leaves the position as it was.
  if (position >= 0) position_ = static_cast<std::size_t>(position);
  return position;
}

std::string_view MemberInMemory::bytesAt(std::int64_t offset, std::size_t length) {
  // substr throws for an offset past the end, and cuts a too long length itself.
  if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes_.size()) return {};
  return std::string_view(bytes_).substr(static_cast<std::size_t>(offset), length);
}

bool MemberInMemory::rewind() {
  position_ = 0;
  return true;
}

}  // namespace morvantic::list
