/*
 * Brings a newly opened archive to its first readable member, keeping the path and error of each
 * header that fails on the way.
 */
#include "list/first_member.h"

namespace morvantic::list {

Step readPastFailedHeaders(ArchiveReader& reader, MemberHeader& header,
                           std::vector<FailedHeader>& failed) {
  Step step = Step::memberFailed;
  // Entries already in failed count too: with 60 there, at most 4 more are added.
  while (step == Step::memberFailed && failed.size() < kMostFailedHeadersInARow) {
    failed.push_back({header.path, reader.errorText()});
    step = reader.next(header);
  }
  return step;
}

Step readFirstMember(ArchiveReader& reader, MemberHeader& first,
                     std::vector<FailedHeader>& failedFirst) {
  const Step step = reader.next(first);
  return step == Step::memberFailed ? readPastFailedHeaders(reader, first, failedFirst) : step;
}

}  // namespace morvantic::list
