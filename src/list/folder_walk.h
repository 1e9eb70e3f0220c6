#pragma once

#include <string>

#include "list/archive_child.h"
#include "list/archive_walk.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/listing_output.h"

namespace morvantic::list {

struct FolderWalkSettings {
  bool recursive = false;
  ArchiveSettings archives;  // with openFound, each file that is an archive is listed as one
};

// Writes the listing of the folder named on the command line (a symbolic link to a folder is
// followed there) and, when recursive, of every folder below it, depth first, each folder's
// files before its subfolders. Entries come in the order the host gives them. Symbolic links
// below are not followed; special files are left out. With the archives' openFound, a file that
// is an archive or disc image is listed as a folder of its members in place of its row
// (listArchive), read by the run's reading children. Whatever cannot be listed is reported and
// left out, the rest is written. Memory stays constant but for one open folder per level.
void listFolderTree(const std::string& hostPath, const FolderWalkSettings& settings,
                    ChildReaders& readers, HeadingRuns& runs, ListingOutput& out,
                    ListMessages& messages);

}  // namespace morvantic::list
