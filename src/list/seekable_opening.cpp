#include "list/seekable_opening.h"

#include "list/zip_end_record.h"
#include "list/zip_table.h"

namespace morvantic::list {

SeekableOpening openSeekable(ArchiveSource& source, std::int64_t size, ArchiveReader& reader,
                             MemberHeader& first) {
  SeekableOpening found;
  const ZipEndCheck end = checkZipEnd(source, size);
  if (end.fits) reader.useZipTable(readZipTable(source, end));
  source.rewind();
  found.opening = reader.open(end.fits ? ZipReading::byDirectory : ZipReading::byLocalHeaders);
  if (found.opening != Opening::archive) {
    found.why = reader.errorText();
    return found;
  }
  found.step = reader.next(first);
  if (found.step == Step::end) return found;
  found.byLocalHeaders = end.why;
  if (end.fits && found.step != Step::member) {
    found.byLocalHeaders = "its central directory cannot be read: " + reader.errorText();
    if (reader.reopenByLocalHeaders()) found.step = reader.next(first);
  }
  if (found.step != Step::member) found.why = end.fits ? reader.errorText() : end.why;
  return found;
}

}  // namespace morvantic::list
