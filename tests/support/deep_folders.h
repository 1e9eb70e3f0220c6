#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvantic {

// Makes a chain of folders below the open folder, the name of each level given by its number
// (1 for the first), and, where a side name is given, an empty folder of that name beside each
// level. Uses *at calls only, so that paths longer than the host's path limit are no matter,
// and two descriptors at a time. Returns the deepest folder, open, or -1.
inline int makeFolderChain(int top, int depth, const std::function<std::string(int)>& nameOf,
                           const std::string& side = {}) {
  int folder = ::dup(top);
  for (int level = 1; folder >= 0 && level <= depth; ++level) {
    const std::string name = nameOf(level);
    const bool made = ::mkdirat(folder, name.c_str(), 0755) == 0 &&
                      (side.empty() || ::mkdirat(folder, side.c_str(), 0755) == 0);
    const int next = made ? ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ::close(folder);
    folder = next;
  }
  return folder;
}

// The names in the open folder but "." and "..", each with whether it is a folder itself.
inline std::vector<std::pair<std::string, bool>> namesIn(int folder) {
  std::vector<std::pair<std::string, bool>> names;
  const int copy = ::dup(folder);
  DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
  if (dir == nullptr) {
    if (copy >= 0) ::close(copy);
    return names;
  }
  ::rewinddir(dir);  // the copy shares its position with the folder's other readers
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status = {};
    const bool isFolder = ::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISDIR(status.st_mode);
    names.emplace_back(name, isFolder);
  }
  ::closedir(dir);
  return names;
}

// Removes the named folder of the open parent with everything in it, at any depth, with *at
// calls and two descriptors at a time: it climbs back through "..", so it is for trees that no
// other process changes. False when something stays.
inline bool removeFolderTree(int parent, const std::string& name) {
  std::vector<std::string> names = {name};  // from the parent down to the open folder
  int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  while (folder >= 0) {
    std::optional<std::string> subfolder;
    bool removed = true;
    for (const auto& [entry, isFolder] : namesIn(folder)) {
      if (isFolder)
        subfolder = entry;
      else
        removed = removed && ::unlinkat(folder, entry.c_str(), 0) == 0;
    }
    int next = -1;
    if (!removed) {
      // Something stays: give up.
    } else if (subfolder) {
      next = ::openat(folder, subfolder->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      names.push_back(*subfolder);
    } else {
      next = names.size() == 1 ? ::dup(parent)
                               : ::openat(folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (next >= 0 && ::unlinkat(next, names.back().c_str(), AT_REMOVEDIR) != 0) {
        ::close(next);
        next = -1;
      }
      names.pop_back();
    }
    ::close(folder);
    if (next >= 0 && names.empty()) {
      ::close(next);
      return true;
    }
    folder = next;
  }
  return false;
}

}  // namespace morvantic
