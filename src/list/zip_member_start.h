#pragma once

#include <zlib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "list/archive_source.h"
#include "list/zip_table.h"

namespace morvantic::list {

// The first bytes of the members of a seekable ZIP (on disk, or held in memory), read from
// their local headers beside libarchive's reading: a stored member's bytes, or a deflated member's
// first bytes inflated alone. The sniffer looks at them before any reader touches the member, so
// that a member that can be no archive costs a few hundred bytes of inflating, not libarchive's
// reading of it (its 256 KiB buffer, its check sum, its own inflater set up each time).
class ZipMemberStart {
 public:
  explicit ZipMemberStart(ArchiveSource& zip) : zip_(zip) {}
  ~ZipMemberStart();
  ZipMemberStart(const ZipMemberStart&) = delete;
  ZipMemberStart& operator=(const ZipMemberStart&) = delete;

  // Up to `length` first bytes of the member, all of it where it is shorter, valid until the
  // next call; none where the member is encrypted, of another method, or its local header or
  // data cannot be read.
  std::optional<std::string_view> firstBytes(const ZipTableEntry& entry, std::size_t length);

 private:
  std::optional<std::string_view> inflated(std::int64_t data, const ZipTableEntry& entry,
                                           std::size_t wanted);

  ArchiveSource& zip_;
  z_stream stream_{};
  bool streamReady_ = false;
  std::string out_;  // kept from member to member, so that its room is reused
};

}  // namespace morvantic::list
