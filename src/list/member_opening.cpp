#include "list/member_opening.h"

#include <optional>
#include <string>
#include <utility>

#include "list/archive_sniffer.h"

namespace morvantic::list {

namespace {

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

Opening NestedArchive::openOrWarn(ArchiveReader& reader) {
  reader_ = &reader;
  const Opening opening = reader.open();
  if (opening == Opening::failed && !budget_.spent()) warn("cannot read", reader.errorText());
  return opening;
}

Opening NestedArchive::open(ListMessages& messages, std::size_t mostHeldInMemory,
                            std::string_view archivePath, std::string_view memberPath) {
  messages_ = &messages;
  archivePath_ = archivePath;
  memberPath_ = memberPath;
  const Sniffed sniffed = sniffMember(stream_, memberSize_);
  if (stream_.failed()) {
    if (!budget_.spent()) warn("cannot read", stream_.errorText());
    return Opening::failed;
  }
  if (sniffed == Sniffed::noArchive) return Opening::notArchive;
  if (sniffed != Sniffed::sevenZip) return openOrWarn(streamed_);
  std::optional<std::string> whole = stream_.takeWhole(mostHeldInMemory);
  if (!whole) {
    if (!stream_.failed())
      warn("listed as a file",
           "a 7z or self-extracting archive inside another archive is read up to " +
               std::to_string(mostHeldInMemory) + " bytes");
    else if (!budget_.spent())
      warn("cannot read", stream_.errorText());
    return Opening::failed;
  }
  memory_.hold(std::move(*whole));
  return openOrWarn(held_);
}

}  // namespace morvantic::list
