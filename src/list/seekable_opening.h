#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "list/archive_reader.h"
#include "list/archive_source.h"
#include "list/first_member.h"

namespace morvantic::list {

// What opening a seekable archive and reading its first member found.
struct SeekableOpening {
  Opening opening = Opening::notArchive;  // notArchive too where it holds no member at all
  Step step = Step::end;                  // where it opened: what reading its first member gave
  // The headers before the first member that cannot be read, for warnings where it is listed.
  std::vector<FailedHeader> failedFirst;
  // Why a ZIP is read by its local headers (its end record does not fit it, or its central
  // directory cannot be read), for a warning where its members are listed; empty otherwise.
  std::string byLocalHeaders;
  // Where the first member cannot be read either: what a warning says of it.
  std::string why;
};

// Opens the seekable source of `size` bytes (a file on disk, or a member held in memory)
// through the reader, made on that source, and reads its first member into `first`, past the
// headers before it that cannot be read (readFirstMember), so that an archive is read alike
// wherever it lies. A ZIP whose end record fits it is read by its central directory, which the
// lister reads too for the names (useZipTable); one whose record does not fit (checkZipEnd), or
// whose directory gives no member to read, by its local headers.
SeekableOpening openSeekable(ArchiveSource& source, std::int64_t size, ArchiveReader& reader,
                             MemberHeader& first);

}  // namespace morvantic::list
