#pragma once

#include <string>
#include <vector>

namespace morvantic::list {

struct ListOptions {
  bool recursive = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> folders;  // the current folder when none is named
};

// The options, or the text of a usage error. Options and folders may come in any order; "--"
// ends the options. A long option may be shortened while it stays unambiguous.
struct ParsedOptions {
  ListOptions options;
  std::string usageError;
};

ParsedOptions parseListOptions(const std::vector<std::string>& arguments);

}  // namespace morvantic::list
