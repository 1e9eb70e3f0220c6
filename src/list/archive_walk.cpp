#include "list/archive_walk.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "list/archive_budget.h"
#include "list/archive_folders.h"
#include "list/archive_reader.h"
#include "list/disk_source.h"
#include "list/first_member.h"
#include "list/listing_lines.h"
#include "list/member_image.h"
#include "list/member_opening.h"
#include "list/row_date.h"
#include "list/seekable_opening.h"
#include "list/zip_member_start.h"

namespace morvantic::list {

namespace {

// Of the members too large for a row, this many are named in a warning each; the others of
// the same archive on disk are counted in one warning, so that a bomb of many writes a few
// lines.
constexpr std::uint64_t kTooLargeNamed = 4;

struct Walk {
  const ArchiveSettings& settings;
  HeadingRuns& runs;
  ListMessages& messages;
  DecompressionBudget& budget;
  std::uint64_t tooLarge = 0;  // members left out as too large for a row
};

// One archive being listed: the archive on disk is level 1, an archive inside it level 2.
struct Level {
  ArchiveReader& reader;
  std::string_view hostPath;  // as warnings name it
  std::string_view form;      // as headings name it
  int depth;
  int encryptedMembers = 0;
  // The member folder of the last member, its parts joined by "/", and its heading form.
  std::string folder;
  std::string folderForm;
  std::string memberFolder;  // the current member's folder, as splitMemberPath gives it
  ArchiveFolders folders;
  // The size of each file member listed so far, by its path as partsJoined gives it, for the
  // hard links to it that follow.
  std::unordered_map<std::string, std::int64_t> fileSizes;
  // For an archive read seekably (on disk, or held in memory): its members' first bytes, read
  // beside libarchive where it is a ZIP with its central directory.
  ZipMemberStart* starts = nullptr;
};

// The parts of a member path that name folders and the file: empty parts and "." are left
// out; ".." and every other byte are only text.
template <typename Visit>
void forEachPart(std::string_view path, Visit visit) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") visit(part);
    start = slash + 1;
  }
}

// Splits the member path into its folder (parts joined by "/") and its last part.
void splitMemberPath(std::string_view path, std::string& folder, std::string_view& name) {
  folder.clear();
  name = {};
  forEachPart(path, [&](std::string_view part) {
    if (!name.empty()) {
      if (!folder.empty()) folder += '/';
      folder.append(name);
    }
    name = part;
  });
}

// The path's parts joined by "/": the same member however its path is written.
std::string partsJoined(std::string_view path) {
  std::string joined;
  forEachPart(path, [&](std::string_view part) {
    if (!joined.empty()) joined += '/';
    joined.append(part);
  });
  return joined;
}

// The heading form of the member folder, worked out only when the folder changes.
const std::string& folderFormOf(Level& level, const std::string& folder) {
  if (folder == level.folder && !level.folderForm.empty()) return level.folderForm;
  level.folder = folder;
  level.folderForm.assign(level.form);
  forEachPart(folder, [&](std::string_view part) { appendFolderPart(level.folderForm, part); });
  return level.folderForm;
}

std::string memberPath(const Level& level, std::string_view path) {
  std::string joined(level.hostPath);
  joined += '/';
  joined += path;
  return joined;
}

// A member left out as its header cannot be read: by its name where libarchive read that far.
void reportFailedHeader(Walk& walk, const Level& level, const FailedHeader& failed) {
  if (failed.path.empty())
    walk.messages.warn("left out a member of", level.hostPath, failed.why);
  else
    walk.messages.warn("left out", memberPath(level, failed.path), failed.why);
}

void listMembers(Walk& walk, Level& level, MemberHeader& header, Step step,
                 const std::vector<FailedHeader>& failedFirst = {});

// A member of the size (or -1) as a row; the reasons a row cannot be written are reported.
void writeRow(Walk& walk, Level& level, const MemberHeader& header, const std::string& folderForm,
              std::string_view name, std::int64_t size) {
  if (!header.dated) {
    walk.messages.warn("left out", memberPath(level, header.path),
                       "the archive holds no date for it");
    return;
  }
  std::string whyLeftOut;
  const std::optional<RowDate> date = rowDateOfFile(size, header.modified, whyLeftOut);
  if (!date) {
    if (size < kFirstSizeTooLarge || ++walk.tooLarge <= kTooLargeNamed)
      walk.messages.warn("left out", memberPath(level, header.path), whyLeftOut);
    return;
  }
  walk.runs.enter(folderForm);
  walk.runs.row(listedName(name), size, *date);
  level.folders.rowUnder(folderForm);
}

// Opens the member as an archive inside the level's and lists it in place of the member's row.
// False when the member is to keep its row.
bool listedMemberAsArchive(Walk& walk, Level& level, const MemberHeader& header,
                           const std::string& folderForm, std::string_view name) {
  // A disk image is told by its first bytes too: on a ZIP on disk, read from the ZIP itself.
  const bool fromZip = level.starts != nullptr;
  const bool mayBeImage = !fromZip || memberMayBeImage(level.reader, *level.starts);
  if (fromZip && !mayBeImage && cannotBeArchive(level.reader, *level.starts)) return false;
  NestedArchive nested(level.reader, walk.budget, header.size);
  if (mayBeImage) {
    const MemberImage image = listMemberImage(nested.stream(), memberPath(level, header.path),
                                              archiveFormOf(folderForm, name), level.depth + 1,
                                              walk.settings, walk.budget, walk.runs, walk.messages);
    if (image != MemberImage::noImage) return image == MemberImage::listed;
  }
  MemberHeader first;
  std::vector<FailedHeader> failedFirst;
  // No member, or none readable: no archive.
  if (!nested.open(walk.messages, walk.settings.mostHeldInMemory, level.hostPath, header.path,
                   first, failedFirst))
    return false;
  if (level.depth >= walk.settings.mostNested) {
    walk.messages.warn("listed as a file", memberPath(level, header.path),
                       "archives inside archives are opened " +
                           std::to_string(walk.settings.mostNested) + " levels deep, no deeper");
    return false;
  }
  walk.runs.end();
  const std::string innerPath = memberPath(level, header.path);
  const std::string innerForm = archiveFormOf(folderForm, name);
  Level innerLevel{nested.reader(),           innerPath, innerForm, level.depth + 1, 0, {}, {}, {},
                   ArchiveFolders(innerForm), {}};
  innerLevel.starts = nested.starts();
  listMembers(walk, innerLevel, first, Step::member, failedFirst);
  return true;
}

// A hard link is the file it links to under another name: without data of its own (a tar's
// link stores none, an ISO 9660 image's gives no size) it gets the size of its target where
// the archive listed that before it, as a hard-linked file in a folder does. None when the
// member is no such link or its target is not known.
std::optional<std::int64_t> hardlinkSize(const Level& level, const MemberHeader& header) {
  if (header.hardlink.empty() || header.size > 0) return std::nullopt;
  const auto target = level.fileSizes.find(partsJoined(header.hardlink));
  if (target == level.fileSizes.end()) return std::nullopt;
  return target->second;
}

void listMember(Walk& walk, Level& level, const MemberHeader& header) {
  if (header.kind == MemberKind::folder) {
    level.folders.meet(folderFormOf(level, partsJoined(header.path)));
  }
  if (header.kind != MemberKind::file) return;
  std::string_view name;
  splitMemberPath(header.path, level.memberFolder, name);
  if (name.empty()) {
    walk.messages.warn("left out", memberPath(level, header.path),
                       "its name in the archive is empty");
    return;
  }
  const std::string& folderForm = folderFormOf(level, level.memberFolder);
  level.folders.meet(folderForm);
  const std::optional<std::int64_t> linkedSize = hardlinkSize(level, header);
  if (walk.settings.openFound && header.encrypted) ++level.encryptedMembers;
  if (!linkedSize && walk.settings.openFound && !header.encrypted && !walk.budget.spent() &&
      listedMemberAsArchive(walk, level, header, folderForm, name)) {
    level.folders.rowUnder(folderForm);
    return;
  }
  std::int64_t size = linkedSize.value_or(header.size);
  if (size < 0) {
    // The size follows the data: the member is read through to its end to measure it.
    if (level.reader.readThrough() < 0) {
      if (!walk.budget.spent())
        walk.messages.warn("left out", memberPath(level, header.path),
                           "its size is not in the archive's table and its data cannot be read: " +
                               level.reader.errorText());
      return;
    }
    size = static_cast<std::int64_t>(level.reader.memberBytesRead());
  }
  level.fileSizes[partsJoined(header.path)] = size;
  writeRow(walk, level, header, folderForm, name, size);
}

// What libarchive warned of while it read the level's archive, as the lister's own warning.
void reportWarning(Walk& walk, Level& level) {
  const std::string warning = level.reader.takeWarning();
  if (!warning.empty()) walk.messages.warn("read with a warning", level.hostPath, warning);
}

// Lists the level's members from the first one, already read (after the headers before it that
// could not be read), to the archive's end.
void listMembers(Walk& walk, Level& level, MemberHeader& header, Step step,
                 const std::vector<FailedHeader>& failedFirst) {
  const std::uint64_t runsBefore = walk.runs.started();
  for (const FailedHeader& failed : failedFirst) reportFailedHeader(walk, level, failed);
  for (int failedInARow = 0; step != Step::end; step = level.reader.next(header)) {
    reportWarning(walk, level);
    if (walk.budget.spent()) break;
    if (step == Step::failed) {
      walk.messages.warn("cannot read all of", level.hostPath, level.reader.errorText());
      break;
    }
    if (step == Step::memberFailed) {
      reportFailedHeader(walk, level, {header.path, level.reader.errorText()});
      if (++failedInARow == kMostFailedHeadersInARow) break;
      continue;
    }
    failedInARow = 0;
    listMember(walk, level, header);
  }
  reportWarning(walk, level);
  // An archive without a row of its own still shows that it was listed.
  if (walk.runs.started() == runsBefore) walk.runs.enter(level.form);
  walk.runs.end();
  // A folder without rows gets its heading and count at the end, as a folder on disk does.
  if (!walk.budget.spent()) {
    for (const std::string& form : level.folders.withoutRows()) {
      walk.runs.enter(form);
      walk.runs.end();
    }
  }
  if (level.encryptedMembers > 0 && !walk.budget.spent())
    walk.messages.warn("not looked into", level.hostPath,
                       std::to_string(level.encryptedMembers) +
                           " encrypted member(s) listed as files, not opened as archives");
}

// Opens the seekable archive and reads its first member, past the headers before it that
// cannot be read (openSeekable); a ZIP read by its local headers is reported. What listing it
// gives where there is no member to list.
std::optional<ArchiveResult> openListed(Walk& walk, ArchiveSource& source, std::int64_t size,
                                        ArchiveReader& reader, std::string_view hostPath,
                                        MemberHeader& first, SeekableOpening& found) {
  found = openSeekable(source, size, reader, first);
  if (found.opening == Opening::failed) return ArchiveResult{ArchiveOutcome::unreadable, found.why};
  if (found.opening != Opening::archive) return ArchiveResult{};
  if (found.step != Step::member) return ArchiveResult{ArchiveOutcome::unreadable, found.why};
  if (!found.byLocalHeaders.empty())
    walk.messages.warn("listed by its local headers", hostPath, found.byLocalHeaders);
  return std::nullopt;
}

// Lists the seekable archive of `size` bytes as the folder `form`, `depth` levels deep: the
// archive on disk, or one found on a disk image, whose image's run ends before its first row.
ArchiveResult listSeekable(Walk& walk, ArchiveSource& source, std::int64_t size,
                           std::string_view hostPath, std::string_view form, int depth) {
  ArchiveReader reader(source, walk.budget);
  MemberHeader first;
  SeekableOpening found;
  if (const std::optional<ArchiveResult> unlisted =
          openListed(walk, source, size, reader, hostPath, first, found))
    return *unlisted;
  walk.runs.end();
  ZipMemberStart starts(source);
  Level level{reader, hostPath, form, depth, 0, {}, {}, {}, ArchiveFolders(form), {}};
  level.starts = &starts;
  listMembers(walk, level, first, found.step, found.failedFirst);
  if (walk.tooLarge > kTooLargeNamed)
    walk.messages.warn("left out", hostPath,
                       std::to_string(walk.tooLarge - kTooLargeNamed) +
                           " more member(s), each more than the 33,553,919 bytes that a listing "
                           "row can hold");
  if (walk.budget.spent())
    walk.messages.warn("stopped listing", hostPath,
                       "it and the archives inside it would decompress to more than " +
                           std::to_string(walk.budget.limit()) + " bytes");
  return {ArchiveOutcome::listed, {}};
}

}  // namespace

ArchiveResult listArchive(int descriptor, std::string_view hostPath, std::string_view archiveForm,
                          const ArchiveSettings& settings, HeadingRuns& runs,
                          ListMessages& messages) {
  DiskSource source(descriptor);
  DecompressionBudget budget(
      budgetForFile(source.fileSize(), settings.leastBudget, settings.budgetPerByte));
  Walk walk{settings, runs, messages, budget};
  return listSeekable(walk, source, source.fileSize(), hostPath, archiveForm, 1);
}

ArchiveResult listArchiveOnImage(ArchiveSource& source, std::int64_t size,
                                 std::string_view hostPath, std::string_view archiveForm, int depth,
                                 const ArchiveSettings& settings, DecompressionBudget& budget,
                                 HeadingRuns& runs, ListMessages& messages) {
  Walk walk{settings, runs, messages, budget};
  return listSeekable(walk, source, size, hostPath, archiveForm, depth);
}

}  // namespace morvantic::list
