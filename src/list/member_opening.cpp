#include "list/member_opening.h"

#include <optional>
#include <string>
#include <utility>

#include "list/archive_sniffer.h"
#include "list/seekable_opening.h"

namespace morvantic::list {

namespace {

// A ZIP's first bytes: a local header, or the end record of a ZIP without members.
constexpr std::size_t kZipSignatureSize = 4;
bool startsAsZip(std::string_view first) {
  return first.substr(0, kZipSignatureSize) == std::string_view("PK\x03\x04", 4) ||
         first.substr(0, kZipSignatureSize) == std::string_view("PK\x05\x06", 4);
}

// What the member's first bytes say it is; a member whose size is known and too short to hold
// a disc image's volume descriptor is no archive where its start has no signature.
Sniffed sniffMember(MemberStream& stream, std::int64_t size) {
  Sniffed sniffed = sniff(stream.peek(kSniffedBytes), stream.ended());
  if (sniffed == Sniffed::needsMore && size >= 0 &&
      static_cast<std::uint64_t>(size) < kDiscImageSniffed)
    return Sniffed::noArchive;
  if (sniffed == Sniffed::needsMore) sniffed = sniff(stream.peek(kDiscImageSniffed), true);
  if (sniffed == Sniffed::program && programCarriesArchive(stream.peek(kSelfExtractorScan)))
    return Sniffed::sevenZip;  // a self-extractor needs its end before its start as well
  return sniffed;
}

}  // namespace

bool cannotBeArchive(const ArchiveReader& outer, ZipMemberStart& starts) {
  const ZipTableEntry* entry = outer.zipEntry();
  if (entry == nullptr) return false;
  std::optional<std::string_view> first = starts.firstBytes(*entry, kSniffedBytes);
  if (!first) return false;
  Sniffed sniffed = sniff(*first, first->size() == entry->size);
  if (sniffed == Sniffed::needsMore && entry->size < kDiscImageSniffed) return true;
  if (sniffed == Sniffed::needsMore) {
    first = starts.firstBytes(*entry, kDiscImageSniffed);
    if (!first) return false;
    sniffed = sniff(*first, true);
  }
  return sniffed == Sniffed::noArchive;
}

NestedArchive::NestedArchive(ArchiveReader& outer, DecompressionBudget& budget,
                             std::int64_t memberSize)
    : budget_(budget),
      memberSize_(memberSize),
      stream_(outer, budget, memberSize),
      streamed_(stream_, budget),
      held_(memory_, budget) {}

void NestedArchive::warn(std::string_view what, std::string_view why) {
  std::string path(archivePath_);
  path += '/';
  path += memberPath_;
  messages_->warn(what, path, why);
}

bool NestedArchive::openStreamed(MemberHeader& first, std::vector<FailedHeader>& failedFirst) {
  reader_ = &streamed_;
  const Opening opening = streamed_.open();
  if (opening == Opening::failed && !budget_.spent()) warn("cannot read", streamed_.errorText());
  return opening == Opening::archive &&
         readFirstMember(streamed_, first, failedFirst) == Step::member;
}

// Reads the member held in memory as the same bytes on disk are read.
bool NestedArchive::openHeld(std::string bytes, MemberHeader& first,
                             std::vector<FailedHeader>& failedFirst) {
  reader_ = &held_;
  memory_.hold(std::move(bytes));
  SeekableOpening found = openSeekable(memory_, memory_.size(), held_, first);
  if (found.opening == Opening::failed && !budget_.spent()) warn("cannot read", found.why);
  if (found.opening != Opening::archive || found.step != Step::member) return false;
  if (!found.byLocalHeaders.empty()) warn("listed by its local headers", found.byLocalHeaders);
  failedFirst = std::move(found.failedFirst);
  return true;
}

bool NestedArchive::open(ListMessages& messages, std::size_t mostHeldInMemory,
                         std::string_view archivePath, std::string_view memberPath,
                         MemberHeader& first, std::vector<FailedHeader>& failedFirst) {
  messages_ = &messages;
  archivePath_ = archivePath;
  memberPath_ = memberPath;
  const Sniffed sniffed = sniffMember(stream_, memberSize_);
  if (stream_.failed()) {
    if (!budget_.spent()) warn("cannot read", stream_.errorText());
    return false;
  }
  if (sniffed == Sniffed::noArchive) return false;
  const bool zip = startsAsZip(stream_.peek(kZipSignatureSize));
  // A ZIP whose size says it is too large to hold is read as a stream at once.
  if (sniffed != Sniffed::sevenZip &&
      (!zip || (memberSize_ >= 0 && static_cast<std::uint64_t>(memberSize_) > mostHeldInMemory)))
    return openStreamed(first, failedFirst);
  std::optional<std::string> whole = stream_.takeWhole(mostHeldInMemory);
  if (whole) return openHeld(std::move(*whole), first, failedFirst);
  if (stream_.failed()) {
    if (!budget_.spent()) warn("cannot read", stream_.errorText());
    return false;
  }
  if (zip)
    return openStreamed(first, failedFirst);  // the stream gives its bytes again from the start
  warn("listed as a file", "a 7z or self-extracting archive inside another archive is read up to " +
                               std::to_string(mostHeldInMemory) + " bytes");
  return false;
}

}  // namespace morvantic::list
