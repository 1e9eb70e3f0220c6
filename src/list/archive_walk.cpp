#include "list/archive_walk.h"

#include <optional>
#include <string>
#include <string_view>

#include "list/archive_reader.h"
#include "list/listing_lines.h"
#include "list/row_date.h"

namespace morvantic::list {

namespace {

// After this many members in a row whose headers cannot be read, the archive counts as lost.
constexpr int kMostFailedHeadersInARow = 64;

struct Walk {
  const ArchiveSettings& settings;
  HeadingRuns& runs;
  ListMessages& messages;
  DecompressionBudget budget;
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

void listMembers(Walk& walk, Level& level, MemberHeader& header, Step step);

// A member of the size (or -1) as a row; the reasons a row cannot be written are reported.
void writeRow(Walk& walk, const Level& level, const MemberHeader& header,
              const std::string& folderForm, std::string_view name, std::int64_t size) {
  if (!header.dated) {
    walk.messages.warn("left out", memberPath(level, header.path),
                       "the archive holds no date for it");
    return;
  }
  std::string whyLeftOut;
  const std::optional<RowDate> date = rowDateOfFile(size, header.modified, whyLeftOut);
  if (!date) {
    walk.messages.warn("left out", memberPath(level, header.path), whyLeftOut);
    return;
  }
  walk.runs.enter(folderForm);
  walk.runs.row(listedName(name), size, *date);
}

// Opens the member as an archive inside the level's and lists it in place of the member's row.
// False when the member is to keep its row.
bool listedMemberAsArchive(Walk& walk, Level& level, const MemberHeader& header,
                           const std::string& folderForm, std::string_view name) {
  ArchiveReader inner(level.reader, walk.budget);
  const Opening opening = inner.open();
  if (opening == Opening::notReadableNested) {
    walk.messages.warn("listed as a file", memberPath(level, header.path),
                       "a 7z or self-extracting archive cannot be read inside another archive");
    return false;
  }
  if (opening == Opening::failed) {
    if (!walk.budget.spent())
      walk.messages.warn("cannot read", memberPath(level, header.path), inner.errorText());
    return false;
  }
  if (opening != Opening::archive) return false;
  MemberHeader first;
  const Step step = inner.next(first);
  if (step != Step::member) return false;  // no member, or none readable: no archive
  if (level.depth >= walk.settings.mostNested) {
    walk.messages.warn("listed as a file", memberPath(level, header.path),
                       "archives inside archives are opened " +
                           std::to_string(walk.settings.mostNested) + " levels deep, no deeper");
    return false;
  }
  walk.runs.end();
  const std::string innerPath = memberPath(level, header.path);
  const std::string innerForm = subfolderForm(folderForm, name);
  Level innerLevel{inner, innerPath, innerForm, level.depth + 1, 0, {}, {}, {}};
  listMembers(walk, innerLevel, first, step);
  return true;
}

void listMember(Walk& walk, Level& level, const MemberHeader& header) {
  if (header.kind != MemberKind::file) return;
  std::string_view name;
  splitMemberPath(header.path, level.memberFolder, name);
  const std::string& folderForm = folderFormOf(level, level.memberFolder);
  if (walk.settings.openFound && header.encrypted) ++level.encryptedMembers;
  if (walk.settings.openFound && !header.encrypted && !walk.budget.spent() &&
      listedMemberAsArchive(walk, level, header, folderForm, name))
    return;
  std::int64_t size = header.size;
  if (size < 0) {
    // The size follows the data: the member is read through to its end to measure it.
    const std::int64_t rest = level.reader.readThrough();
    if (rest < 0) {
      if (!walk.budget.spent())
        walk.messages.warn("left out", memberPath(level, header.path),
                           "its size is not in the archive's table and its data cannot be read: " +
                               level.reader.errorText());
      return;
    }
    size = static_cast<std::int64_t>(level.reader.takenFromMember()) + rest;
  }
  writeRow(walk, level, header, folderForm, name, size);
}

// Lists the level's members from the first one, already read, to the archive's end.
void listMembers(Walk& walk, Level& level, MemberHeader& header, Step step) {
  const std::uint64_t runsBefore = walk.runs.started();
  for (int failedInARow = 0; step != Step::end; step = level.reader.next(header)) {
    if (walk.budget.spent()) break;
    if (step == Step::failed) {
      walk.messages.warn("cannot read all of", level.hostPath, level.reader.errorText());
      break;
    }
    if (step == Step::memberFailed) {
      walk.messages.warn("left out a member of", level.hostPath, level.reader.errorText());
      if (++failedInARow == kMostFailedHeadersInARow) break;
      continue;
    }
    failedInARow = 0;
    listMember(walk, level, header);
  }
  // An archive without a row of its own still shows that it was listed.
  if (walk.runs.started() == runsBefore) walk.runs.enter(level.form);
  walk.runs.end();
  if (level.encryptedMembers > 0 && !walk.budget.spent())
    walk.messages.warn("not looked into", level.hostPath,
                       std::to_string(level.encryptedMembers) +
                           " encrypted member(s) listed as files, not opened as archives");
}

}  // namespace

ArchiveResult listArchive(int descriptor, std::string_view hostPath, std::string_view archiveForm,
                          const ArchiveSettings& settings, HeadingRuns& runs,
                          ListMessages& messages) {
  Walk walk{settings, runs, messages, DecompressionBudget(settings.budget)};
  ArchiveReader reader(descriptor, walk.budget);
  const Opening opening = reader.open();
  if (opening == Opening::failed) return {ArchiveOutcome::unreadable, reader.errorText()};
  if (opening != Opening::archive) return {};
  MemberHeader first;
  Step step = reader.next(first);
  if (step == Step::end) return {};
  if (step != Step::member) {
    const std::string why = reader.errorText();
    if (!reader.reopenByLocalHeaders() || (step = reader.next(first)) != Step::member)
      return {ArchiveOutcome::unreadable, why};
    messages.warn("listed by its local headers", hostPath,
                  "its central directory cannot be read: " + why);
  }
  Level level{reader, hostPath, archiveForm, 1, 0, {}, {}, {}};
  listMembers(walk, level, first, step);
  if (walk.budget.spent())
    messages.warn("stopped listing", hostPath,
                  "it and the archives inside it would decompress to more than " +
                      std::to_string(settings.budget) + " bytes");
  return {ArchiveOutcome::listed, {}};
}

}  // namespace morvantic::list
