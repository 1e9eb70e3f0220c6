#pragma once

#include <string>
#include <vector>

namespace morvantic::list {

struct ListOptions {
  bool recursive = false;
  bool archives = false;  // open archives found in folders and inside archives
  bool help = false;
  bool version = false;
  // Folders, archives and disc images; the current folder when none is named.
  std::vector<std::string> paths;
};

// The options, or the text of a usage error. Options and paths may come in any order; "--"
// ends the options. A long option may be shortened while it stays unambiguous.
struct ParsedOptions {
  ListOptions options;
  std::string usageError;
};

ParsedOptions parseListOptions(const std::vector<std::string>& arguments);

}  // namespace morvantic::list
