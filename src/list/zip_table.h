#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "list/archive_source.h"
#include "list/zip_end_record.h"
#include "list/zip_names.h"

namespace morvantic::list {

// One member as a ZIP's central directory stores it: what libarchive does not give once it has
// decoded the name (its stored bytes, its UTF-8 flag, the host that made it).
struct ZipTableEntry {
  std::string storedName;
  bool flaggedUtf8 = false;
  ZipHost host = ZipHost::other;
  std::uint64_t localHeader = 0;  // the offset of its local header
  unsigned method = 0;            // 0 stored, 8 deflated, others as the format numbers them
  bool encrypted = false;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
};

// The members of the central directory that the end check found, in the order of their local
// headers (the order libarchive lists a seekable ZIP in). Empty where it cannot be read whole.
// Leaves the source's position anywhere.
std::vector<ZipTableEntry> readZipTable(ArchiveSource& source, const ZipEndCheck& end);

}  // namespace morvantic::list
