#include "list/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "list/archive_child.h"
#include "list/archive_walk.h"
#include "list/folder_entries.h"
#include "list/listing_lines.h"
#include "list/row_checks.h"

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

// A descriptor that its owner closes.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int descriptor) : descriptor_(descriptor) {}
  OwnedDescriptor(OwnedDescriptor&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)) {}
  OwnedDescriptor& operator=(OwnedDescriptor&&) = delete;
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  ~OwnedDescriptor() { close(); }
  int get() const { return descriptor_; }
  bool isOpen() const { return descriptor_ >= 0; }
  void close() {
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  }

 private:
  int descriptor_;
};

// A folder whose files are listed and whose subfolders are being listed, one after another.
// Its descriptor is closed once the subfolder being listed is its last.
struct OpenLevel {
  OwnedDescriptor folder;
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
  FolderWalk(const FolderWalkSettings& settings, HeadingRuns& runs, ListingOutput& out,
             ListMessages& messages, std::string_view hostPath, std::string form)
      : settings_(settings),
        runs_(runs),
        out_(out),
        messages_(messages),
        path_(hostPath),
        form_(std::move(form)) {}

  // Takes the descriptor of the folder named over.
  void run(int descriptor) {
    enterFolder(OwnedDescriptor(descriptor));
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

  void enterFolder(OwnedDescriptor folder);
  void listFiles(FolderEntries& entries, int folder);
  bool listedAsArchive(int folder, std::string_view name);
  void listFile(std::string_view name, const struct stat& status);
  void nextSubfolder();

  const FolderWalkSettings& settings_;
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
void FolderWalk::enterFolder(OwnedDescriptor folder) {
  struct stat status {};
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

// The first pass over a folder: its regular files.
void FolderWalk::listFiles(FolderEntries& entries, int folder) {
  FolderEntry entry;
  while (!out_.failed() && entries.next(entry)) {
    // Only these may be regular files; folders, links and special files are left out unread.
    if (entry.type != DT_REG && entry.type != DT_UNKNOWN) continue;
    struct stat status {};
    if (::fstatat(folder, entry.name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      const int error = errno;
      if (error == ENOENT)
        messages_.warn("left out", pathOf(entry.name), "it went away while the folder was listed");
      else
        messages_.warn("left out", pathOf(entry.name), error);
      continue;
    }
    if (!S_ISREG(status.st_mode) || out_.isOutputFile(status)) continue;
    if (settings_.archives.openFound && listedAsArchive(folder, entry.name)) continue;
    listFile(entry.name, status);
  }
  if (entries.error() != 0) messages_.warn("cannot read folder", path_, entries.error());
}

// Opens the file and, where it is an archive, lists its members in place of its row, read in a
// child of its own. A file that cannot be opened, or is no archive, keeps its row.
bool FolderWalk::listedAsArchive(int folder, std::string_view name) {
  // Not blocking: a file that became a pipe since it was looked at gives no wait.
  OwnedDescriptor file(
      ::openat(folder, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const bool listed = listArchiveInChild(file.get(), pathOf(name), archiveFormOf(form_, name),
                                         settings_.archives, runs_, messages_)
                          .result.outcome == ArchiveOutcome::listed;
  // What the archive's child sent reaches the output before the next file is looked at.
  if (listed) out_.flush();
  return listed;
}

void FolderWalk::listFile(std::string_view name, const struct stat& status) {
  std::string whyLeftOut;
  const std::optional<RowDate> date = rowDateFor(status.st_size, status.st_mtim.tv_sec, whyLeftOut);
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
    const int descriptor = ::openat(level.folder.get(), entry.name.data(),
                                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
      const int error = errno;
      if (error == ENOTDIR || error == ELOOP) continue;  // no folder (any more)
      messages_.warn("cannot open folder", pathOf(entry.name), error);
      continue;
    }
    appendName(path_, entry.name);
    appendFolderPart(form_, entry.name);
    if (!hasSubfolderLeft(level.entries)) level.folder.close();
    level.entries.keepOnlyWhatIsLeft();
    enterFolder(OwnedDescriptor(descriptor));  // may move the levels
    return;
  }
  if (level.entries.error() != 0)
    messages_.warn("cannot read folder", path_, level.entries.error());
  open_.erase(level.identity);
  levels_.pop_back();
}

}  // namespace

void listFolderTree(const std::string& hostPath, const FolderWalkSettings& settings,
                    HeadingRuns& runs, ListingOutput& out, ListMessages& messages) {
  const int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    messages.warn("cannot open folder", hostPath, errno);
    return;
  }
  // The heading names the folder itself, wherever links along the way lead.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(hostPath.c_str(), nullptr),
                                                   &std::free);
  if (!real) {
    messages.warn("cannot open folder", hostPath, errno);
    ::close(descriptor);
    return;
  }
  FolderWalk(settings, runs, out, messages, hostPath, driveFormOf(real.get())).run(descriptor);
}

}  // namespace morvantic::list
