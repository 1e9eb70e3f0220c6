#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace morvantic {

// A new folder for a fuzz target's files: in memory (/dev/shm) where that can be had, since the
// target rewrites its files for every input, else in the temp folder.
inline std::string makeScratchFolder(const std::string& name) {
  for (const std::filesystem::path& base :
       {std::filesystem::path("/dev/shm"), std::filesystem::temp_directory_path()}) {
    std::string pattern = (base / (name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) return pattern;
  }
  std::abort();
}

}  // namespace morvantic
