#pragma once

#include <cstdint>
#include <string>

#include "list/list_messages.h"
#include "list/listing_output.h"

namespace morvantic::list {

struct ListingTotals {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

// Writes the listing of the folder named on the command line (a symbolic link to a folder is
// followed there) and, when recursive, of every folder below it, depth first, each folder's
// files before its subfolders. Entries come in the order the host gives them. Symbolic links
// below are not followed; special files are left out. Whatever cannot be listed is reported
// and left out, the rest is written. Memory stays constant but for one open folder per level.
void listFolderTree(const std::string& hostPath, bool recursive, ListingOutput& out,
                    ListMessages& messages, ListingTotals& totals);

}  // namespace morvantic::list
