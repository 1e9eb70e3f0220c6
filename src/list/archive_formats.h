#pragma once

#include <archive.h>

namespace morvantic::list {

enum class ZipReading {
  byDirectory,     // every listed format; a ZIP on a seekable source by its central directory
  byLocalHeaders,  // ZIP alone, by its local headers, for one whose directory cannot be read
};

// A new libarchive reader with the formats that the lister lists and the decompression filters
// that libarchive decodes itself (none that runs an outside program), LHA and CAB names given
// as UTF-8 from code page 437 and ZIP names without their UTF-8 flag as stored, which needs
// the process to run under a UTF-8 character type. Null when
// libarchive cannot make one. Raw, empty, mtree and the other formats stay out, so that a file
// of plain data is no archive.
struct archive* newArchiveReading(ZipReading zip);

}  // namespace morvantic::list
