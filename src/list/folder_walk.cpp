#include "list/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "list/listing_lines.h"
#include "list/row_date.h"

namespace morvantic::list {

namespace {

struct Walk {
  ListingOutput& out;
  ListMessages& messages;
  ListingTotals& totals;
  bool recursive;
  // The folders being listed, from the top down, to notice a folder that holds itself (a bind
  // mount can make one).
  std::vector<std::pair<dev_t, ino_t>> openFolders;
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using OpenFolder = std::unique_ptr<DIR, DirCloser>;

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::string entryPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// The next entry but "." and ".."; null at the end, and after an error, which is reported.
const dirent* nextEntry(Walk& walk, DIR* dir, const std::string& hostPath) {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) walk.messages.warn("cannot read folder", hostPath, errno);
      return nullptr;
    }
    if (!isDotOrDotDot(entry->d_name)) return entry;
  }
}

void listFile(Walk& walk, const char* name, const struct stat& status,
              const std::string& folderPath, ListingTotals& folder) {
  if (status.st_size >= kFirstSizeTooLarge) {
    walk.messages.warn("left out", entryPath(folderPath, name),
                       std::to_string(status.st_size) +
                           " bytes, more than the 33,553,919 that a listing row can hold");
    return;
  }
  std::string whyLeftOut;
  const std::optional<RowDate> date = listedDate(status.st_mtim.tv_sec, whyLeftOut);
  if (!date) {
    walk.messages.warn("left out", entryPath(folderPath, name), whyLeftOut);
    return;
  }
  appendFileRow(walk.out.text(), listedName(name), status.st_size, *date);
  walk.out.flushWhenFull();
  ++folder.files;
  folder.bytes += static_cast<std::uint64_t>(status.st_size);
}

// The first pass over a folder: its regular files.
void listFiles(Walk& walk, DIR* dir, const std::string& hostPath, ListingTotals& folder) {
  while (const dirent* entry = nextEntry(walk, dir, hostPath)) {
    if (walk.out.failed()) return;
    // Only these may be regular files; folders, links and special files are left out unread.
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    struct stat status {};
    if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT)
        walk.messages.warn("left out", entryPath(hostPath, entry->d_name),
                           "it went away while the folder was listed");
      else
        walk.messages.warn("left out", entryPath(hostPath, entry->d_name), errno);
      continue;
    }
    if (S_ISREG(status.st_mode) && !walk.out.isOutputFile(status))
      listFile(walk, entry->d_name, status, hostPath, folder);
  }
}

void listFolder(Walk& walk, int descriptor, const std::string& hostPath,
                const std::string& folderForm);

// The second pass over a folder: its subfolders, each listed whole before the next. Opening
// with O_NOFOLLOW leaves out a link, also one that took a folder's place since the first pass.
void listSubfolders(Walk& walk, DIR* dir, const std::string& hostPath,
                    const std::string& folderForm) {
  ::rewinddir(dir);
  while (const dirent* entry = nextEntry(walk, dir, hostPath)) {
    if (walk.out.failed()) return;
    if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
    const int descriptor =
        ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const std::string path = entryPath(hostPath, entry->d_name);
    if (descriptor < 0) {
      if (errno == ENOTDIR || errno == ELOOP) continue;  // no folder (any more)
      walk.messages.warn("cannot open folder", path, errno);
      continue;
    }
    listFolder(walk, descriptor, path, driveFormOf(folderForm, entry->d_name));
  }
}

// Takes the descriptor over.
void listFolder(Walk& walk, int descriptor, const std::string& hostPath,
                const std::string& folderForm) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    walk.messages.warn("cannot read folder", hostPath, errno);
    ::close(descriptor);
    return;
  }
  const std::pair<dev_t, ino_t> identity{status.st_dev, status.st_ino};
  for (const auto& open : walk.openFolders)
    if (open == identity) {
      walk.messages.warn("left out folder", hostPath, "it holds itself");
      ::close(descriptor);
      return;
    }
  OpenFolder dir(::fdopendir(descriptor));
  if (!dir) {
    walk.messages.warn("cannot read folder", hostPath, errno);
    ::close(descriptor);
    return;
  }

  walk.out.write(headingLine(folderForm));
  walk.out.write(blankLine());
  ListingTotals folder;
  listFiles(walk, dir.get(), hostPath, folder);
  walk.out.write(countLine(folder.files, folder.bytes));
  walk.out.write(blankLine());
  walk.out.flushWhenFull();
  walk.totals.files += folder.files;
  walk.totals.bytes += folder.bytes;

  if (!walk.recursive) return;
  walk.openFolders.push_back(identity);
  listSubfolders(walk, dir.get(), hostPath, folderForm);
  walk.openFolders.pop_back();
}

}  // namespace

void listFolderTree(const std::string& hostPath, bool recursive, ListingOutput& out,
                    ListMessages& messages, ListingTotals& totals) {
  Walk walk{out, messages, totals, recursive, {}};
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
  listFolder(walk, descriptor, hostPath, driveFormOf(real.get()));
}

}  // namespace morvantic::list
