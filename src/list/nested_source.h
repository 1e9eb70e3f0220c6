#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "list/archive_budget.h"
#include "list/archive_reader.h"
#include "list/archive_source.h"

namespace morvantic::list {

// The current member of an outer archive, read as a stream through the outer reader's
// readData. Every byte taken from the member is charged to the budget, and the first read as
// if it took 256 KiB (or the whole member, where its size is known and smaller): libarchive
// decompresses that much of a ZIP member into its buffer, whatever is asked. The first bytes
// can be looked at before any reader is made (peek); a reader then gets them again from the
// start.
class MemberStream : public ArchiveSource {
 public:
  // `memberSize` is the size the table gives, or -1.
  MemberStream(ArchiveReader& outer, DecompressionBudget& budget, std::int64_t memberSize);

  // The member's first bytes, at least `least` of them where the member holds so many (fewer
  // where it ends, fails or the budget is spent): what has been read so far, read on to
  // `least`. Valid until the next call.
  std::string_view peek(std::size_t least);

  // Whether peek has read the whole member.
  bool ended() const { return ended_; }
  // The whole member, where it holds at most `most` bytes and can be read; none otherwise.
  // Read only before any reader reads the stream; the stream is spent after.
  std::optional<std::string> takeWhole(std::size_t most);

  std::int64_t read(const void** block, std::size_t most) override;
  bool failed() const override { return !error_.empty(); }
  std::string errorText() const override { return error_; }

 private:
  std::int64_t take(char* into, std::size_t most);

  ArchiveReader& outer_;
  DecompressionBudget& budget_;
  std::unique_ptr<char[]> block_;  // made on the first read past the peeked bytes
  std::string peeked_;             // the first bytes, as peek read them
  std::size_t replayed_ = 0;       // how many of them a reader has been given
  std::int64_t memberSize_;        // as the outer table gives it, or -1
  std::uint64_t firstReadCost_;    // charged on the first read, then 0
  bool ended_ = false;
  std::string error_;
};

// A member held in memory whole (taken from a MemberStream, and so charged), read seekably
// like a file on disk: for the formats that need an archive's end before its start, and for a
// ZIP, whose end record and central directory are read as on disk.
class MemberInMemory : public ArchiveSource {
 public:
  // Holds the bytes, read from their start.
  void hold(std::string bytes) {
    bytes_ = std::move(bytes);
    position_ = 0;
  }

  std::int64_t read(const void** block, std::size_t most) override;
  bool seekable() const override { return true; }
  std::int64_t skip(std::int64_t request) override;
  std::int64_t seek(std::int64_t offset, int whence) override;
  bool rewind() override;
  std::string_view bytesAt(std::int64_t offset, std::size_t length) override;
  bool failed() const override { return false; }
  std::string errorText() const override { return "it cannot be read"; }
  std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace morvantic::list
