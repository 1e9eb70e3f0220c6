#pragma once

#include <archive.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace morvantic::list {

// The bytes that one archive on disk may decompress, together with every archive inside it, so
// that a crafted archive cannot keep the lister busy without end. Counted are the bytes that
// come out of a compression filter and the bytes read from members to look into them.
class DecompressionBudget {
 public:
  explicit DecompressionBudget(std::uint64_t bytes) : limit_(bytes) {}

  // Charges the bytes; false, from then on, once they no longer fit.
  bool charge(std::uint64_t bytes);
  bool spent() const { return spent_; }

 private:
  std::uint64_t limit_;
  std::uint64_t used_ = 0;
  bool spent_ = false;
};

enum class MemberKind { file, folder, other };

// One member as the archive's own table gives it.
struct MemberHeader {
  std::string path;  // UTF-8 where libarchive can give it so, the archive's own bytes otherwise
  MemberKind kind = MemberKind::other;
  std::int64_t size = -1;  // -1: the table does not hold it (it follows the member's data)
  bool dated = false;
  std::time_t modified = 0;
  bool encrypted = false;
};

// What opening a file as an archive found.
enum class Opening {
  archive,
  notArchive,         // no format of the listed ones reads its first bytes
  notReadableNested,  // a 7z or a self-extracting archive, which cannot be read as a stream
  failed,             // the data could not be read; errorText() says why
};

// What reading the next member's header gave.
enum class Step {
  member,
  end,
  memberFailed,  // this header cannot be read, the next one may be
  failed,        // nothing more can be read; errorText() says why
};

// One archive read through libarchive, with the formats and the built-in decompression filters
// that the lister knows and nothing else (no filter that runs an outside program). An archive
// on disk is read seekably from its descriptor; an archive inside another is read as a stream
// from the outer reader's current member, and nothing is written anywhere. Each reader holds
// one block of input; names come as UTF-8 (code page 437 for ZIP names without their UTF-8
// flag, and for LHA and CAB), which needs the process to run under a UTF-8 character type.
class ArchiveReader {
 public:
  // Reads the archive on the descriptor, which stays the caller's.
  ArchiveReader(int descriptor, DecompressionBudget& budget);
  // Reads the outer reader's current member as an archive.
  ArchiveReader(ArchiveReader& outer, DecompressionBudget& budget);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Detects the format from the first bytes and opens the archive; call once.
  Opening open();
  // Opens a ZIP on disk again by its local headers alone, for one whose central directory
  // cannot be read. False when the archive is no ZIP on disk or that fails too.
  bool reopenByLocalHeaders();

  Step next(MemberHeader& header);
  // Reads the current member's data to its end and gives its length, or -1 when the data
  // cannot be read (errorText() says why) or the budget is spent.
  std::int64_t readThrough();
  // The bytes of the current member that a nested reader has taken.
  std::uint64_t takenFromMember() const { return takenFromMember_; }

  std::string errorText() const;

 private:
  static la_ssize_t readBlock(struct archive*, void* self, const void** block);
  static la_int64_t skipBytes(struct archive*, void* self, la_int64_t request);
  static la_int64_t seekTo(struct archive*, void* self, la_int64_t offset, int whence);

  void start(bool localHeadersOnly);
  bool openArchive();
  Opening openNested();
  bool sevenZipOrSelfExtractor();
  bool chargeFilterOutput();
  la_ssize_t readFromDisk(const void** block);
  la_ssize_t readFromOuter(const void** block);
  std::size_t sliceSize() const;
  void watchForSelfExtractor(std::string_view bytes);

  struct archive* archive_ = nullptr;
  int descriptor_ = -1;
  ArchiveReader* outer_ = nullptr;
  DecompressionBudget& budget_;
  std::vector<char> block_;
  // The disk's block: its offset in the file and how much it holds.
  std::int64_t blockOffset_ = 0;
  std::size_t blockFilled_ = 0;
  std::int64_t position_ = 0;  // where the next read of the disk starts
  std::int64_t fileSize_ = 0;
  std::uint64_t filterOutputCharged_ = 0;
  std::uint64_t takenFromMember_ = 0;  // by a reader nested in this one
  std::uint64_t streamRead_ = 0;       // what this nested reader took from its outer one
  std::size_t preRead_ = 0;            // a nested stream's first bytes, read before detection
  bool startsLikeProgram_ = false;     // a nested stream that begins with "MZ"
  std::string scanTail_;               // the last bytes scanned for a self-extractor's archive
  bool selfExtractorSeen_ = false;
  bool opened_ = false;  // the filters and the format are chosen
  int readError_ = 0;
  std::string outerError_;
};

}  // namespace morvantic::list
