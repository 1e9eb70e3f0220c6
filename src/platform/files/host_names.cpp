#include "platform/files/host_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/core/failure.h"
#include "platform/files/host_errors.h"

namespace morvantic {

namespace {

struct CloseDirectory {
  void operator()(DIR* directory) const noexcept { ::closedir(directory); }
};

// Whether the entry exists; a folder that cannot be searched fails with its code.
bool entryExists(const std::string& path) {
  struct stat info = {};
  if (::lstat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT) return false;
  fail(folderFailureCode(errno));
}

template <typename Accept>
std::vector<std::string> entriesWhere(const std::string& folder, Accept accept) {
  std::unique_ptr<DIR, CloseDirectory> directory(::opendir(folder.c_str()));
  if (!directory) fail(folderFailureCode(errno));
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(directory.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && accept(name)) found.emplace_back(name);
  }
  return found;
}

std::string currentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) fail(FailureCode::PathNotFound);
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

std::string joinHostPath(const std::string& folder, std::string_view entry) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += entry;
  return path;
}

std::string hostFolderOf(const TypedName& name) {
  std::string folder = name.fromRoot ? "/" : currentDirectory();
  for (int up = 0; up < name.levelsUp; ++up) {
    if (folder == "/") fail(FailureCode::BadFileName);
    const std::size_t slash = folder.rfind('/');
    folder.erase(slash == 0 ? 1 : slash);
  }
  for (const std::string& part : name.folders) {
    const std::string entry = findEntry(folder, part);
    if (entry.empty()) fail(FailureCode::PathNotFound);
    folder = joinHostPath(folder, entry);
    struct stat info = {};
    if (::stat(folder.c_str(), &info) != 0) fail(folderFailureCode(errno));
    if (!S_ISDIR(info.st_mode)) fail(FailureCode::PathNotFound);
  }
  return folder;
}

std::string findEntry(const std::string& folder, std::string_view part) {
  if (entryExists(joinHostPath(folder, part))) return std::string(part);
  const std::string wanted = normalisedPart(part);
  const auto found =
      entriesWhere(folder, [&](std::string_view entry) { return normalisedPart(entry) == wanted; });
  return found.size() == 1 ? found.front() : std::string();
}

// Writing replaces only a host file whose name is the typed one, or its normalised form, but
// for case. A file found only through its own normalised form (host "filelisting.txt" for a
// typed "FILELIST.TXT") is never overwritten: a new file is created under the normalised name.
std::string entryForWriting(const std::string& folder, std::string_view part) {
  if (entryExists(joinHostPath(folder, part))) return std::string(part);
  std::string normalised = normalisedPart(part);
  // Creating the normalised name would replace this one anyway.
  if (entryExists(joinHostPath(folder, normalised))) return normalised;
  const auto found = entriesWhere(folder, [&](std::string_view entry) {
    return sameButForCase(entry, part) || sameButForCase(entry, normalised);
  });
  return found.size() == 1 ? found.front() : normalised;
}

}  // namespace morvantic
