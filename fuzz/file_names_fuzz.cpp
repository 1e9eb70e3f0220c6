// Judges arbitrary typed names and finds them in a small folder tree of the fuzzer's own,
// which is also the current directory. Every name either fails with one of the codes that
// opening a file may give, or leads to a host path that is what the name says: below the
// folder it starts from (the current one, or as many levels up as its ".." climb), each
// folder part found as typed or by its 8.3 form, and, for writing, never a file whose name
// differs from the typed one but for case.
//
// Input: the typed name, byte for byte. Names from the root are judged but not looked up,
// so that the host's own folders are never searched. The tree is the current directory only
// while an input is tried: the fuzzer's own paths are relative to the one it started in.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "platform/files/file_names.h"
#include "platform/files/files.h"
#include "platform/files/host_names.h"
#include "scratch_folder.h"
#include "support/failure_code.h"

namespace {

namespace fs = std::filesystem;
using morvantic::normalisedPart;
using morvantic::sameButForCase;

constexpr int kDepth = 3;  // of the current directory below the tree's root

// The tree: names a user could type and names only the host could hold, files and folders
// that share an 8.3 form, and a link that stays inside.
struct FolderTree {
  FolderTree() {
    root = morvantic::makeScratchFolder("mvtnames");
    std::string folder = root;
    for (int level = 0; level <= kDepth; ++level) {
      populate(folder);
      if (level < kDepth) {
        folder += "/level" + std::to_string(level) + " folder";
        fs::create_directory(folder);
      }
    }
    current = folder;
  }
  ~FolderTree() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  static void populate(const std::string& folder) {
    for (const char* name : {"filelisting.txt", "filelistings.txt", "LIST.LST", "list.lst",
                             "Report.Txt", "averylongname", "a.b.c", "x"})
      std::ofstream(folder + "/" + name) << name << "\r\n";
    for (const char* name : {"Sub Folder", "sub", "old.list.d", "SUBFOLDE"}) {
      fs::create_directory(folder + "/" + name);
      std::ofstream(folder + "/" + name + "/inner.txt") << "inner\r\n";
    }
    fs::create_directory_symlink("sub", folder + "/linked");
  }

  std::string root;
  std::string current;
};

[[noreturn]] void reject(const char* what, std::string_view typed, const std::string& detail) {
  std::fprintf(stderr, "file names: %s for \"%.*s\": %s\n", what, static_cast<int>(typed.size()),
               typed.data(), detail.c_str());
  std::abort();
}

bool isWithin(const std::string& path, const std::string& folder) {
  return path == folder || path.rfind(folder + "/", 0) == 0;
}

// What parseTypedName returned must be parts a file name can have.
void checkParts(std::string_view typed, const morvantic::TypedName& name) {
  if (typed.size() > 129) reject("a long name accepted", typed, "");
  auto checkPart = [&](const std::string& part) {
    if (part.empty() || part == "." || part == "..") reject("an empty or dot part", typed, part);
    for (char c : part)
      if (static_cast<unsigned char>(c) < 32 ||
          std::string_view("\\/\"+,:;<=>[]|*?").find(c) != std::string_view::npos)
        reject("a part with a forbidden byte", typed, part);
    if (part.front() == '.' || std::count(part.begin(), part.end(), '.') > 1)
      reject("a part with a misplaced point", typed, part);
  };
  for (const std::string& part : name.folders) checkPart(part);
  if (!name.file.empty()) checkPart(name.file);
  if (name.fromRoot && name.levelsUp != 0) reject("levels above the root", typed, "");
}

// The host folder reached: below its starting folder, each part found as typed or by its 8.3
// form.
void checkFolder(std::string_view typed, const morvantic::TypedName& name, const FolderTree& tree,
                 const std::string& folder) {
  std::string start = tree.current;
  for (int up = 0; up < name.levelsUp; ++up) start = fs::path(start).parent_path().string();
  if (!isWithin(folder, start)) reject("a folder outside its start", typed, folder);
  if (!isWithin(fs::canonical(folder).string(), tree.root))
    reject("a folder outside the tree", typed, folder);
  std::string rest = folder.substr(start.size());
  std::size_t part = 0;
  while (!rest.empty()) {
    rest.erase(0, 1);
    const std::string entry = rest.substr(0, rest.find('/'));
    rest.erase(0, entry.size());
    if (part >= name.folders.size()) reject("more folders than typed", typed, folder);
    const std::string& wanted = name.folders[part++];
    if (entry != wanted && normalisedPart(entry) != normalisedPart(wanted))
      reject("a folder that is not the typed one", typed, entry);
  }
  if (part != name.folders.size()) reject("fewer folders than typed", typed, folder);
}

void checkEntries(std::string_view typed, const std::string& folder, const std::string& file) {
  const std::string found = morvantic::findEntry(folder, file);
  if (!found.empty() && found != file && normalisedPart(found) != normalisedPart(file))
    reject("a file read that is not the typed one", typed, found);
  const std::string written = morvantic::entryForWriting(folder, file);
  if (written.empty() || written.find('/') != std::string::npos || written == "." ||
      written == "..")
    reject("a file written that is no entry", typed, written);
  if (written != file && !sameButForCase(written, file) &&
      !sameButForCase(written, normalisedPart(file)))
    reject("a file written under another name", typed, written);
}

void checkCode(std::string_view typed, int code, std::initializer_list<int> allowed) {
  if (std::find(allowed.begin(), allowed.end(), code) == allowed.end())
    reject("an unexpected failure code", typed, std::to_string(code));
}

// Makes the tree's deepest folder the current one for one input.
class InTree {
 public:
  explicit InTree(const FolderTree& tree) : former_(::open(".", O_RDONLY | O_DIRECTORY)) {
    if (former_ < 0 || ::chdir(tree.current.c_str()) != 0) std::abort();
  }
  ~InTree() {
    if (::fchdir(former_) != 0) std::abort();
    ::close(former_);
  }

 private:
  int former_;
};

void tryName(const FolderTree& tree, std::string_view typed) {
  morvantic::TypedName name;
  if (const int code = morvantic::failureCodeOf([&] { name = morvantic::parseTypedName(typed); });
      code != 0) {
    checkCode(typed, code, {52, 64, 68});
    return;
  }
  checkParts(typed, name);
  if (name.fromRoot || name.levelsUp > kDepth) return;

  if (const int code = morvantic::failureCodeOf([&] {
        const std::string folder = morvantic::hostFolderOf(name);
        checkFolder(typed, name, tree, folder);
        if (!name.file.empty()) checkEntries(typed, folder, name.file);
      });
      code != 0)
    checkCode(typed, code, {75, 76});
  if (const int code = morvantic::failureCodeOf([&] {
        morvantic::Files files;
        files.openForReading(typed, 1);
        files.reader(1).atEnd();
      });
      code != 0)
    checkCode(typed, code, {52, 53, 55, 64, 67, 68, 70, 75, 76});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FolderTree tree;
  const InTree inTree(tree);
  tryName(tree, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
