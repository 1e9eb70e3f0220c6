#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "list/archive_budget.h"
#include "list/archive_source.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"

namespace morvantic::list {

// How many archives may lie one inside another: an archive at this depth is listed, one inside
// it keeps its row.
inline constexpr int kMostNestedArchives = 8;
// How large an archive inside another may be to be held in memory (64 MiB): a 7z or a
// self-extractor, which needs its end before its start, to be read at all; a ZIP, to be read
// by its end record and central directory as on disk.
inline constexpr std::size_t kMostHeldInMemory = std::size_t{64} << 20;

struct ArchiveSettings {
  // Open the archives found in folders and inside archives, and list their members in place of
  // their rows.
  bool openFound = false;
  int mostNested = kMostNestedArchives;
  std::size_t mostHeldInMemory = kMostHeldInMemory;
  // What one archive on disk may decompress, with the archives inside it: budgetForFile.
  std::uint64_t leastBudget = kLeastDecompressionBudget;
  std::uint64_t budgetPerByte = kDecompressionBudgetPerByte;
};

enum class ArchiveOutcome {
  listed,      // its members are written; what could not be read is reported
  notArchive,  // nothing is written: no format reads it, or it holds no member
  unreadable,  // nothing is written: its format is known but its first member cannot be
               // read, or the file cannot be read; `why` says what went wrong
};

struct ArchiveResult {
  ArchiveOutcome outcome = ArchiveOutcome::notArchive;
  std::string why;
};

// Lists the archive or disc image on the descriptor (read seekably; it stays the caller's) as
// a folder of the listing named `archiveForm`: its file members in the archive's own order, in
// runs of one folder each, with headings below `archiveForm` (an archive that gives no row gets
// its own heading and a count of 0). A folder of the archive gets a heading where files of it
// follow; folder members, links and special
// members give no row. `hostPath` names the archive in warnings, its members as
// `hostPath/member`. An archive without any member is no archive, so that a
// file of zeros (an empty tar to libarchive) keeps its row.
ArchiveResult listArchive(int descriptor, std::string_view hostPath, std::string_view archiveForm,
                          const ArchiveSettings& settings, HeadingRuns& runs,
                          ListMessages& messages);

// Lists the archive read seekably from the source of `size` bytes, a file found on a disk
// image `depth` levels deep (one more than the image's), as listArchive lists the same file on
// disk, charging the image's budget: the run open before it ends where its first member is
// found. notArchive and unreadable as listArchive's, with nothing written.
ArchiveResult listArchiveOnImage(ArchiveSource& source, std::int64_t size,
                                 std::string_view hostPath, std::string_view archiveForm, int depth,
                                 const ArchiveSettings& settings, DecompressionBudget& budget,
                                 HeadingRuns& runs, ListMessages& messages);

}  // namespace morvantic::list
