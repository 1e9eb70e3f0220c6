#pragma once

#include <string>
#include <vector>

#include "list/archive_reader.h"

namespace morvantic::list {

// After this many members in a row whose headers cannot be read, the archive counts as lost.
inline constexpr int kMostFailedHeadersInARow = 64;

// A member whose header libarchive could not read, but after which it read on.
struct FailedHeader {
  std::string path;  // as far as libarchive read it; often empty
  std::string why;
};

// Reads on past the headers that cannot be read, from the one just read, to the first member,
// the archive's end, or a failure that ends it; the headers passed are kept, so that they are
// reported only where a member follows them. What it stops at: memberFailed where as many
// headers in a row as a listing gives up on cannot be read.
Step readPastFailedHeaders(ArchiveReader& reader, MemberHeader& header,
                           std::vector<FailedHeader>& failed);

// Reads the first member of the archive just opened, past the headers before it that cannot be
// read.
Step readFirstMember(ArchiveReader& reader, MemberHeader& first,
                     std::vector<FailedHeader>& failedFirst);

}  // namespace morvantic::list
