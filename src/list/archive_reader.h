#pragma once

#include <archive.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "list/archive_budget.h"
#include "list/archive_formats.h"
#include "list/archive_source.h"
#include "list/zip_table.h"

namespace morvantic::list {

enum class MemberKind { file, folder, other };

// One member as the archive's own table gives it.
struct MemberHeader {
  std::string path;  // UTF-8 where libarchive can give it so, the archive's own bytes otherwise
  MemberKind kind = MemberKind::other;
  std::int64_t size = -1;  // -1: the table does not hold it (it follows the member's data)
  bool dated = false;
  std::time_t modified = 0;
  bool encrypted = false;
  // A hard link's target, the path of another member as the archive stores it; empty for
  // every other member.
  std::string hardlink;
};

// What opening a source as an archive found.
enum class Opening {
  archive,
  notArchive,  // no format of the listed ones reads its first bytes
  failed,      // the data could not be read or the budget is spent; errorText() says why
};

// What reading the next member's header gave.
enum class Step {
  member,
  end,
  memberFailed,  // this header cannot be read, the next one may be; the header's path is the
                 // member's as far as it was read (often empty)
  failed,        // nothing more can be read; errorText() says why
};

// One archive read through libarchive (newArchiveReading) from its source, which stays the
// caller's; a seekable source is read seekably. What comes out of a compression filter is
// charged to the budget, and the source is handed out in small slices while a filter may be
// at work, so that the budget is looked at before a few input bytes can have grown into much
// output. Nothing is written anywhere.
class ArchiveReader {
 public:
  ArchiveReader(ArchiveSource& source, DecompressionBudget& budget);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Detects the format from the first bytes and opens the archive; call once.
  Opening open(ZipReading zip = ZipReading::byDirectory);
  // Opens a ZIP again from its first byte by its local headers alone, for one whose central
  // directory cannot be read. False when the archive is no ZIP, its source cannot go back to
  // its start, or that fails too.
  bool reopenByLocalHeaders();

  // Gives the ZIP's central directory as the lister reads it, so that names are read by the
  // host that made them and the bytes they hold (zipMemberName); call before open. Without it,
  // or where it and libarchive part ways, ZIP names are read as those of a stream.
  void useZipTable(std::vector<ZipTableEntry> table) { zipTable_ = std::move(table); }

  Step next(MemberHeader& header);
  // The central directory's entry of the current member, where useZipTable gave one and it
  // matches libarchive's member; null otherwise.
  const ZipTableEntry* zipEntry() const { return zipEntry_; }
  // Reads up to `size` bytes of the current member's data into `into`: their count, 0 at its
  // end (also where libarchive warns, takeWarning), -1 when the data cannot be read
  // (errorText() says why).
  std::int64_t readData(char* into, std::size_t size);
  // Reads the rest of the current member's data and gives its length, or -1 when the data
  // cannot be read (errorText() says why) or the budget is spent.
  std::int64_t readThrough();
  // The bytes of the current member read so far, by readData and readThrough.
  std::uint64_t memberBytesRead() const { return memberBytesRead_; }

  std::string errorText() const;
  // What libarchive warned of since the last call (while opening, reading a header or data),
  // or nothing; each warning is given once.
  std::string takeWarning() { return std::exchange(warning_, {}); }

 private:
  static la_ssize_t readBlock(struct archive*, void* self, const void** block);
  static la_int64_t skipBytes(struct archive*, void* self, la_int64_t request);
  static la_int64_t seekTo(struct archive*, void* self, la_int64_t offset, int whence);

  bool start(ZipReading zip);
  bool chargeFilterOutput();
  void noteWarning();
  bool takeZipName(struct archive_entry* entry, std::string& path);
  bool takeDataBlock();
  bool flaggedLocalName(std::string& stored);
  void takeFailedName(struct archive_entry* entry, std::string& path);
  std::size_t sliceSize() const;

  struct archive* archive_ = nullptr;
  ArchiveSource& source_;
  DecompressionBudget& budget_;
  std::uint64_t filterOutputCharged_ = 0;
  std::uint64_t memberBytesRead_ = 0;
  // The current member's data block that libarchive gave last (valid until it is asked again),
  // what of it is still to be given, the zeros of a sparse hole before it, and where the next
  // byte lies in the member.
  std::string_view block_;
  std::uint64_t hole_ = 0;
  std::uint64_t dataOffset_ = 0;
  bool dataEnded_ = false;
  std::int64_t dataSize_ = -1;  // the member's size as its header gives it, or -1
  bool opened_ = false;         // the filters and the format are chosen
  std::string warning_;
  std::vector<ZipTableEntry> zipTable_;
  std::size_t zipTableAt_ = 0;
  const ZipTableEntry* zipEntry_ = nullptr;
};

}  // namespace morvantic::list
