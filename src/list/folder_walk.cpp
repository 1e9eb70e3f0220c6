#include "list/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "list/archive_child.h"
#include "list/archive_walk.h"
#include "list/folder_entries.h"
#include "list/listing_lines.h"
#include "list/row_date.h"
#include "platform/core/descriptor.h"
#include "platform/core/real_path.h"

namespace morvantic::list {

namespace {

using FileIdentity = std::pair<dev_t, ino_t>;

// Whether the entry may be a folder; a type the file system does not give is found out later.
bool mayBeFolder(const FolderEntry& entry) {
  return entry.type == DT_DIR || entry.type == DT_UNKNOWN;
}

// Whether entries that may be folders are left; passes over the others.
bool hasSubfolderLeft(FolderEntries& entries) {
  FolderEntry entry;
  while (entries.peek(entry)) {
    if (mayBeFolder(entry)) return true;
    entries.next(entry);
  }
  return false;
}

// A folder whose files are listed and whose subfolders are being listed, one after another.
// Its descriptor is closed once the subfolder being listed is its last.
struct OpenLevel {
  Descriptor folder;
  FolderEntries entries;
  FileIdentity identity;
  std::size_t pathLength;  // of the walk's path and form while this folder is the one listed
  std::size_t formLength;
};

// The walk keeps its own stack of open folders, so that a tree of any depth takes no room on
// the call stack, and one host path and one heading form that each level extends by its own
// name and cuts back when it is left: memory grows with the depth, not with its square. A
// folder holds its descriptor only while subfolders of it wait to be listed, so the open-file
// limit bounds the folders that wait, not the depth of a chain.
class FolderWalk {
 public:
  FolderWalk(const FolderWalkSettings& settings, ChildReaders& readers, HeadingRuns& runs,
             ListingOutput& out, ListMessages& messages, std::string_view hostPath,
             std::string form)
      : settings_(settings),
        readers_(readers),
        runs_(runs),
        out_(out),
        messages_(messages),
        path_(hostPath),
        form_(std::move(form)) {}

  // Takes the folder named over.
  void run(Descriptor folder) {
    enterFolder(std::move(folder));
    while (!levels_.empty() && !out_.failed()) nextSubfolder();
  }

 private:
  static void appendName(std::string& path, std::string_view name) {
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
  }
  // The host path of an entry of the folder being listed, for a message.
  std::string pathOf(std::string_view name) const {
    std::string path = path_;
    appendName(path, name);
    return path;
  }

  // A regular file of the folder being listed, looked at and waiting for its turn.
  struct WaitingFile {
    std::string name;
    struct stat status;
    int error;        // why it could not be looked at, warned at its turn
    Descriptor file;  // open until its turn, unless a reader has it
    ChildReaders::Handing handing;
  };
  // The files looked at ahead of their turn.
  static constexpr std::size_t kLookAhead = 16;

  void enterFolder(Descriptor folder);
  void listFiles(FolderEntries& entries, int folder);
  void lookAt(int folder, const FolderEntry& entry, std::deque<WaitingFile>& waiting);
  bool openRegular(int folder, WaitingFile& file, off_t& size);
  void listWaiting(int folder, WaitingFile& file);
  void listFile(std::string_view name, const struct stat& status);
  void nextSubfolder();

  const FolderWalkSettings& settings_;
  ChildReaders& readers_;
  HeadingRuns& runs_;
  ListingOutput& out_;
  ListMessages& messages_;
  std::string path_;  // the host path of the folder being listed
  std::string form_;  // its heading's form
  std::vector<OpenLevel> levels_;
  // The folders on the stack, open or waiting closed on their last subfolder, to notice a
  // folder that holds itself (a bind mount can make one).
  std::set<FileIdentity> open_;
};

// Writes the folder's heading, files and count; a folder whose subfolders are to be listed
// stays open as the top level.
void FolderWalk::enterFolder(Descriptor folder) {
  struct stat status = {};
  if (::fstat(folder.get(), &status) != 0) {
    messages_.warn("cannot read folder", path_, errno);
    return;
  }
  const FileIdentity identity{status.st_dev, status.st_ino};
  if (open_.count(identity) != 0) {
    messages_.warn("left out folder", path_, "it holds itself");
    return;
  }
  // The heading comes with the first row, so that an archive listed before any row leaves no
  // empty run; a folder without rows gets its heading and count of 0 at the end.
  const std::uint64_t runsBefore = runs_.started();
  FolderEntries entries(folder.get());
  listFiles(entries, folder.get());
  if (runs_.started() == runsBefore) runs_.enter(form_);
  runs_.end();
  out_.flush();  // each folder reaches the output once it is done
  if (!settings_.recursive || out_.failed()) return;
  entries.rewind();
  open_.insert(identity);
  levels_.push_back({std::move(folder), std::move(entries), identity, path_.size(), form_.size()});
}

// The first pass over a folder: its regular files. With archives opened, each file is looked at
// a few files ahead of its turn, so that the shared reader reads the archives among them while
// the lister lists the files before; everything is written and warned at each file's turn.
void FolderWalk::listFiles(FolderEntries& entries, int folder) {
  std::deque<WaitingFile> waiting;
  FolderEntry entry;
  bool more = true;
  bool filling = true;
  while (!out_.failed()) {
    // The files are looked at in batches, so that a reader that waits for files gets several
    // at once, not one at each turn.
    if (waiting.size() <= kLookAhead / 2) filling = true;
    const bool mayLookAhead =
        waiting.empty() || (filling && waiting.size() < kLookAhead &&
                            waiting.back().handing != ChildReaders::Handing::atItsTurn);
    if (more && mayLookAhead && (more = entries.next(entry))) {
      lookAt(folder, entry, waiting);
      continue;
    }
    filling = false;
    if (waiting.empty()) break;
    listWaiting(folder, waiting.front());
    waiting.pop_front();
  }
  // What was handed for a listing that cannot be written any more is not read.
  if (!waiting.empty()) readers_.dropHanded();
  if (entries.error() != 0) messages_.warn("cannot read folder", path_, entries.error());
}

// Looks at the entry ahead of its turn, warning nothing: a regular file joins those waiting,
// handed to a reader where it is an archive.
void FolderWalk::lookAt(int folder, const FolderEntry& entry, std::deque<WaitingFile>& waiting) {
  // Only these may be regular files; folders, links and special files are left out unread.
  if (entry.type != DT_REG && entry.type != DT_UNKNOWN) return;
  WaitingFile file{std::string(entry.name), {}, 0, {}, ChildReaders::Handing::notArchive};
  if (::fstatat(folder, entry.terminatedName(), &file.status, AT_SYMLINK_NOFOLLOW) != 0) {
    file.error = errno;
    waiting.push_back(std::move(file));
    return;
  }
  if (!S_ISREG(file.status.st_mode) || out_.isOutputFile(file.status)) return;
  if (settings_.archives.openFound) {
    off_t size = 0;
    if (openRegular(folder, file, size)) {
      file.handing = readers_.hand(file.file, size, pathOf(file.name),
                                   archiveFormOf(form_, file.name), settings_.archives);
    } else if ((errno == EMFILE || errno == ENFILE) && !waiting.empty()) {
      // The files waiting hold the descriptors it lacks: it is opened again at its turn.
      file.handing = ChildReaders::Handing::atItsTurn;
    }
  }
  waiting.push_back(std::move(file));
}

// Opens the file to be read as an archive: false, with errno set where an open failed, when it
// cannot be opened or is no regular file (any more).
bool FolderWalk::openRegular(int folder, WaitingFile& file, off_t& size) {
  // Not blocking: a file that became a pipe since it was looked at gives no wait.
  file.file = Descriptor(
      ::openat(folder, file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened = {};
  if (!file.file.isOpen()) return false;
  if (::fstat(file.file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    file.file.close();
    errno = 0;
    return false;
  }
  size = opened.st_size;
  return true;
}

// Lists the file at its turn: its members in place of its row where it is an archive, read in a
// child; a file that cannot be opened, or is no archive, keeps its row.
void FolderWalk::listWaiting(int folder, WaitingFile& file) {
  if (file.error == ENOENT) {
    messages_.warn("left out", pathOf(file.name), "it went away while the folder was listed");
    return;
  }
  if (file.error != 0) {
    messages_.warn("left out", pathOf(file.name), file.error);
    return;
  }
  ChildOutcome outcome;
  if (file.handing == ChildReaders::Handing::handed) outcome = readers_.take(runs_, messages_);
  off_t size = 0;
  if (file.handing == ChildReaders::Handing::atItsTurn &&
      (file.file.isOpen() || openRegular(folder, file, size)))
    outcome = readers_.list(file.file.get(), pathOf(file.name), archiveFormOf(form_, file.name),
                            MetAs::found, settings_.archives, runs_, messages_);
  if (outcome.result.outcome == ArchiveOutcome::listed) {
    // What the file's child sent reaches the output before the next file is listed.
    out_.flush();
    return;
  }
  listFile(file.name, file.status);
}

void FolderWalk::listFile(std::string_view name, const struct stat& status) {
  std::string whyLeftOut;
  const std::optional<RowDate> date =
      rowDateOfFile(status.st_size, status.st_mtim.tv_sec, whyLeftOut);
  if (!date) {
    messages_.warn("left out", pathOf(name), whyLeftOut);
    return;
  }
  runs_.enter(form_);
  runs_.row(listedName(name), status.st_size, *date);
}

// The second pass over the top level: enters its next subfolder, or leaves the level after its
// last. Opening with O_NOFOLLOW leaves out a link, also one that took a folder's place since
// the first pass. The level stays on the stack while its last subfolder is listed, closed, so
// that a folder that holds itself is still noticed there.
void FolderWalk::nextSubfolder() {
  OpenLevel& level = levels_.back();
  path_.resize(level.pathLength);
  form_.resize(level.formLength);
  FolderEntry entry;
  while (level.folder.isOpen() && !out_.failed() && level.entries.next(entry)) {
    if (!mayBeFolder(entry)) continue;
    Descriptor subfolder(::openat(level.folder.get(), entry.terminatedName(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!subfolder.isOpen()) {
      const int error = errno;
      if (error == ENOTDIR || error == ELOOP) continue;  // no folder (any more)
      messages_.warn("cannot open folder", pathOf(entry.name), error);
      continue;
    }
    appendName(path_, entry.name);
    appendFolderPart(form_, entry.name);
    if (!hasSubfolderLeft(level.entries)) level.folder.close();
    level.entries.keepOnlyWhatIsLeft();
    enterFolder(std::move(subfolder));  // may move the levels
    return;
  }
  if (level.entries.error() != 0)
    messages_.warn("cannot read folder", path_, level.entries.error());
  open_.erase(level.identity);
  levels_.pop_back();
}

}  // namespace

void listFolderTree(const std::string& hostPath, const FolderWalkSettings& settings,
                    ChildReaders& readers, HeadingRuns& runs, ListingOutput& out,
                    ListMessages& messages) {
  Descriptor folder(::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.isOpen()) {
    messages.warn("cannot open folder", hostPath, errno);
    return;
  }
  // The heading names the folder itself, wherever links along the way lead.
  const RealPath real = realPathOf(hostPath);
  if (real.error != 0) {
    messages.warn("cannot open folder", hostPath, real.error);
    return;
  }
  FolderWalk(settings, readers, runs, out, messages, hostPath, driveFormOf(real.path))
      .run(std::move(folder));
}

}  // namespace morvantic::list
