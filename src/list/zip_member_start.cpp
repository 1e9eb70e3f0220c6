/*
 * Finds a member's data through its local header and gives its first bytes. A stored member's
 * bytes are passed on as the source gives them, while a deflated member's are inflated into a
 * buffer by one zlib stream that serves member after member. Either way the result has the full
 * wanted length or there is none.
 */
#include "list/zip_member_start.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "list/zip_fields.h"

namespace morvantic::list {

namespace {

constexpr std::string_view kLocalHeader("PK\x03\x04", 4);
constexpr std::size_t kLocalHeaderSize = 30;
constexpr unsigned kStored = 0;
constexpr unsigned kDeflated = 8;
constexpr std::size_t kInputStep = 4096;

}  // namespace

ZipMemberStart::~ZipMemberStart() {
  if (streamReady_) inflateEnd(&stream_);
}

std::optional<std::string_view> ZipMemberStart::firstBytes(const ZipTableEntry& entry,
                                                           std::size_t length) {
  if (entry.encrypted || (entry.method != kStored && entry.method != kDeflated)) return {};
  const std::string_view header =
      zip_.bytesAt(static_cast<std::int64_t>(entry.localHeader), kLocalHeaderSize);
  if (header.size() < kLocalHeaderSize || header.substr(0, 4) != kLocalHeader) return {};
  // The name and extra lengths are taken from the local header, since its extra field may differ
  // from the central directory's. A header at 100 with a 5-byte name and no extra field puts the
  // data at 135.
  const auto data = static_cast<std::int64_t>(entry.localHeader + kLocalHeaderSize +
                                              zipField(header, 26, 2) + zipField(header, 28, 2));
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, entry.size));
  if (entry.method == kDeflated) return inflated(data, entry, wanted);
  const std::string_view stored = zip_.bytesAt(data, wanted);
  if (stored.size() < wanted) return {};
  return stored;
}

std::optional<std::string_view> ZipMemberStart::inflated(std::int64_t data,
                                                         const ZipTableEntry& entry,
                                                         std::size_t wanted) {
  if (!streamReady_) {
    // Negative window bits make zlib expect raw deflate data, as ZIP holds it, with no zlib header
    // or check sum.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) return {};
    streamReady_ = true;
  } else if (inflateReset(&stream_) != Z_OK) {
    return {};
  }
  // Sized before next_out is taken, since growing may move the buffer.
  out_.resize(wanted);
  stream_.next_out = reinterpret_cast<Bytef*>(out_.data());
  stream_.avail_out = static_cast<uInt>(wanted);
  std::uint64_t consumed = 0;
  while (stream_.avail_out > 0 && consumed < entry.compressedSize) {
    const std::string_view input = zip_.bytesAt(data + static_cast<std::int64_t>(consumed),
                                                static_cast<std::size_t>(std::min<std::uint64_t>(
                                                    kInputStep, entry.compressedSize - consumed)));
    if (input.empty()) return {};
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream_.avail_in = static_cast<uInt>(input.size());
    const int result = inflate(&stream_, Z_NO_FLUSH);
    // Input that zlib left over is not counted, so the next round reads it again: with 96 of 4096
    // bytes left, it starts 4000 further on.
    consumed += input.size() - stream_.avail_in;
    if (result == Z_STREAM_END) break;
    if (result != Z_OK) return {};
  }
  if (stream_.avail_out > 0) return {};  // the data ends before the size the table gives
  return std::string_view(out_);
}

}  // namespace morvantic::list
