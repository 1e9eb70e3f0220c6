/*
 * Opens an archive and reads its first member, trying a ZIP's central directory first where the
 * end record fits. If that yields no member, the reader is reopened by local headers and the first
 * member is sought once more. The result then tells either why local headers were used or why
 * nothing could be read.
 */
#include "list/seekable_opening.h"

#include <string>

#include "list/zip_end_record.h"
#include "list/zip_table.h"

namespace morvantic::list {

SeekableOpening openSeekable(ArchiveSource& source, std::int64_t size, ArchiveReader& reader,
                             MemberHeader& first) {
  SeekableOpening found;
  const ZipEndCheck end = checkZipEnd(source, size);
  if (end.fits) reader.useZipTable(readZipTable(source, end));
  // The end record and table were read from the same source, so the reader must be put back at its
  // start.
  source.rewind();
  found.opening = reader.open(end.fits ? ZipReading::byDirectory : ZipReading::byLocalHeaders);
  if (found.opening != Opening::archive) {
    found.why = reader.errorText();
    return found;
  }
  found.step = readFirstMember(reader, first, found.failedFirst);
  if (found.step == Step::end && found.failedFirst.empty()) {
    found.opening = Opening::notArchive;  // an archive of no member is none
    return found;
  }
  if (found.step == Step::member) {
    found.byLocalHeaders = end.why;
    return found;
  }
  // The reader already went by local headers, so no other way is left to try.
  if (!end.fits) {
    found.why = end.why;
    return found;
  }
  // Where no member follows, the first header's failure is the archive's.
  const std::string why =
      found.failedFirst.empty() ? reader.errorText() : found.failedFirst.front().why;
  // The second pass collects its own failed headers; those of the first would otherwise stay among
  // them.
  found.failedFirst.clear();
  if (!reader.reopenByLocalHeaders()) {
    found.why = why;
    return found;
  }
  found.step = readFirstMember(reader, first, found.failedFirst);
  if (found.step == Step::member)
    found.byLocalHeaders = "its central directory cannot be read: " + why;
  else
    found.why = found.failedFirst.empty() ? reader.errorText() : found.failedFirst.front().why;
  return found;
}

}  // namespace morvantic::list
