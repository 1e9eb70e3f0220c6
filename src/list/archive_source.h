#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace morvantic::list {

// Where the bytes of one archive come from: a file on disk, or a member of another archive as
// a stream or held in memory. A reader asks for its bytes in slices of the size it chooses;
// each source keeps its own position and its own failure, and nothing else writes them.
class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;

  // Points `block` at the next bytes, at most `most` of them, valid until the next call, and
  // gives their count: 0 at the end, -1 when they cannot be read (errorText() says why).
  virtual std::int64_t read(const void** block, std::size_t most) = 0;

  // Whether skip and seek work; a stream is read in order only.
  virtual bool seekable() const { return false; }
  // Passes over up to `request` bytes and gives how many it passed over.
  virtual std::int64_t skip(std::int64_t /*request*/) { return 0; }
  // Moves to the offset from the start, the current position or the end (SEEK_SET, SEEK_CUR,
  // SEEK_END) and gives the new position, or -1 where it lies before the start.
  virtual std::int64_t seek(std::int64_t /*offset*/, int /*whence*/) { return -1; }
  // Goes back to the first byte, for a second reading; false where the source cannot.
  virtual bool rewind() { return false; }
  // Up to `length` bytes at the offset of a seekable source (fewer where it ends or cannot be
  // read, none where it is a stream), valid until the next call, without moving the position:
  // for looking at members' first bytes beside a reader.
  virtual std::string_view bytesAt(std::int64_t /*offset*/, std::size_t /*length*/) { return {}; }

  // Whether a read has failed; errorText() then says why.
  virtual bool failed() const = 0;
  virtual std::string errorText() const = 0;
};

// Where a seek of a seekable source leads: the offset from the start, the position or the end
// (SEEK_SET, SEEK_CUR, SEEK_END), or -1 where that lies before the start or past the largest
// offset.
inline std::int64_t seekedPosition(std::int64_t position, std::int64_t size, std::int64_t offset,
                                   int whence) {
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = position;
  if (whence == SEEK_END) base = size;
  if (offset < -base || offset > INT64_MAX - base) return -1;
  return base + offset;
}

}  // namespace morvantic::list
