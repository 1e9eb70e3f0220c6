#pragma once

#include <string>
#include <string_view>

#include "list/archive_walk.h"
#include "list/file_as_folder.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/reading_child.h"

namespace morvantic::list {

// Lists the archive or disc image on the descriptor (a regular file on disk; it stays the
// caller's) as listArchive does, read in a child of its own under the limits (readInChild),
// archives inside it included. A file whose bytes show no archive (mayBeArchive) is no archive,
// without a child. A disk image (listFileAsFolder) is listed in the lister itself.
ChildOutcome listArchiveInChild(int descriptor, const std::string& hostPath,
                                std::string_view archiveForm, MetAs metAs,
                                const ArchiveSettings& settings,
                                HeadingRuns& runs, ListMessages& messages,
                                const ChildLimits& limits = {});

}  // namespace morvantic::list
