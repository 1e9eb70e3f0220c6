#pragma once

#include <string>

namespace morvantic {

// A path with every link, "." and ".." along it resolved, from the root: the file or folder
// itself, wherever the path leads. Empty with the host's error when it cannot be resolved.
struct RealPath {
  std::string path;
  int error = 0;
};

RealPath realPathOf(const std::string& path);

}  // namespace morvantic
