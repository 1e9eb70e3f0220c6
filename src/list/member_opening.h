#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "list/archive_budget.h"
#include "list/archive_reader.h"
#include "list/first_member.h"
#include "list/list_messages.h"
#include "list/nested_source.h"
#include "list/zip_member_start.h"

namespace morvantic::list {

// Whether the first bytes of the outer ZIP's current member, read from the seekable ZIP (on
// disk, or held in memory) beside libarchive, say that it can be no archive. False where they
// cannot be read so (the member has no entry in the table, or another method): libarchive reads
// them then.
bool cannotBeArchive(const ArchiveReader& outer, ZipMemberStart& starts);

// The outer reader's current member opened as an archive: read as a stream, or held whole in
// memory and read seekably, as on disk. A ZIP (a member that starts with a local header or an
// empty ZIP's end record) of up to the most held in memory is held, so that its end record is
// checked and its names read by its central directory, as those of a ZIP on disk are; a larger
// one is read as a stream. A 7z or a self-extractor, which needs its end before its start, is
// held or not read.
class NestedArchive {
 public:
  // `memberSize` is the size the outer table gives, or -1.
  NestedArchive(ArchiveReader& outer, DecompressionBudget& budget, std::int64_t memberSize);
  NestedArchive(const NestedArchive&) = delete;
  NestedArchive& operator=(const NestedArchive&) = delete;

  // Sniffs the member's first bytes and, where they say it may be an archive, opens it and
  // reads its first member into `first`, past the headers before it that cannot be read (kept in
  // `failedFirst`, readFirstMember): true where that is one to list. The reasons it cannot
  // be are warned of where they are worth a word, naming it `archivePath/memberPath`: its data
  // cannot be read, it is a 7z or self-extractor larger than `mostHeldInMemory`, or a ZIP held
  // is read by its local headers (why, as on disk). Call once.
  bool open(ListMessages& messages, std::size_t mostHeldInMemory, std::string_view archivePath,
            std::string_view memberPath, MemberHeader& first,
            std::vector<FailedHeader>& failedFirst);
  // The reader of the archive that open found.
  ArchiveReader& reader() { return *reader_; }
  // The first bytes of its members, read from it beside the reader, where it is held in
  // memory; null otherwise.
  ZipMemberStart* starts() { return reader_ == &held_ ? &starts_ : nullptr; }
  // The member's stream, whose first bytes may be looked at before open (peek), as the disk
  // image walk does.
  MemberStream& stream() { return stream_; }

 private:
  bool openStreamed(MemberHeader& first, std::vector<FailedHeader>& failedFirst);
  bool openHeld(std::string bytes, MemberHeader& first, std::vector<FailedHeader>& failedFirst);
  void warn(std::string_view what, std::string_view why);

  DecompressionBudget& budget_;
  std::int64_t memberSize_;
  MemberStream stream_;
  MemberInMemory memory_;
  ZipMemberStart starts_{memory_};
  ArchiveReader streamed_;
  ArchiveReader held_;
  ArchiveReader* reader_ = &streamed_;
  ListMessages* messages_ = nullptr;
  std::string_view archivePath_;
  std::string_view memberPath_;
};

}  // namespace morvantic::list
