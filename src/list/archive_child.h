#pragma once

#include <string>
#include <string_view>

#include "list/archive_walk.h"
#include "list/file_as_folder.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/reading_child.h"

namespace morvantic::list {

// Lists the disk image, archive or disc image on the descriptor (a regular file on disk; it
// stays the caller's) as listFileAsFolder does, read in a child of its own under the limits
// (readInChild), archives and images inside it included; a VHD, VMDK or EWF container is opened
// by its path in the child before its filter. A file whose bytes show neither a disk image
// (sniffImage) nor an archive (mayBeArchive) is no archive, without a child.
ChildOutcome listArchiveInChild(int descriptor, const std::string& hostPath,
                                std::string_view archiveForm, MetAs metAs,
                                const ArchiveSettings& settings, HeadingRuns& runs,
                                ListMessages& messages, const ChildLimits& limits = {});

}  // namespace morvantic::list
