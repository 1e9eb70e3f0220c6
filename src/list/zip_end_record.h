#pragma once

#include <cstdint>
#include <string>

#include "list/archive_source.h"

namespace morvantic::list {

// Whether a ZIP's end record is its own. A ZIP that starts with a local header has its
// offsets counted from its first byte, so its end record (with the ZIP64 record where one of
// its fields is full) must give a central directory that ends where the record starts, and
// must claim no more members than that directory can hold.
// A record that does not fit belongs to something else: most often to a ZIP stored as a
// member of this one, found at the end of a file cut short, whose own members libarchive
// would list in place of this one's.
struct ZipEndCheck {
  bool fits = true;
  std::string why;  // where it does not fit: what is wrong, as a warning gives it
  // Where it fits and the source starts with a local header: the central directory it gives.
  bool directoryFound = false;
  std::uint64_t directoryOffset = 0;
  std::uint64_t directorySize = 0;
  std::uint64_t members = 0;
};

// Checks the seekable source of `fileSize` bytes; one that does not start with a local
// header is no concern of this check and fits. Leaves the source's position anywhere.
ZipEndCheck checkZipEnd(ArchiveSource& source, std::int64_t fileSize);

}  // namespace morvantic::list
