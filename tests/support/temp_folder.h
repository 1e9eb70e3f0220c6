#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace morvantic {

// A folder of its own for one test, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mvt-XXXXXX").string();
    // Abort rather than throw, so that a forked child cannot go on to run the other tests.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string at(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Writes the bytes as they are into the named file and returns its path.
  std::string write(std::string_view name, std::string_view bytes) const {
    const std::string file = at(name);
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  std::string read(std::string_view name) const {
    std::ifstream in(at(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(std::string_view name) const { return std::filesystem::exists(at(name)); }
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.insert(entry.path().filename().string());
    return names;
  }

 private:
  std::string path_;
};

// Makes a directory the working one for the lifetime of the object, so that files can be
// opened by the short names typed into the form (which cannot hold a slash).
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& path)
      : former_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(former_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path former_;
};

// A temp folder that is the working directory while it lives.
class WorkingFolder : public TempFolder {
 private:
  WorkingDirectory inside_{path()};
};

// The host path as a name typed from the root of drive C:.
inline std::string typedFromRoot(std::string_view hostPath) {
  std::string typed = "C:";
  for (char c : hostPath) typed += c == '/' ? '\\' : c;
  return typed;
}

}  // namespace morvantic
