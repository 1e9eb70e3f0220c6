#pragma once

#include <string>
#include <string_view>

#include "list/archive_walk.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"

namespace morvantic::list {

// Where the file was met: named on the command line, or found in a folder being listed.
enum class MetAs { named, found };

// Lists the regular file on the descriptor (which stays the caller's) as a folder of the
// listing named `form` when its content shows it to be one: a disk image (listed through The
// Sleuth Kit: a raw one read from the descriptor, a VHD, VMDK or EWF container opened by
// `hostPath`, where it lies), or else an archive or CD-ROM image (listArchive). The result is
// listArchive's; a disk image that cannot be read is unreadable with the reason, which, for a
// file found in a folder, is also given as a warning ("listed as a file"), the file keeping
// its row.
ArchiveResult listFileAsFolder(int descriptor, const std::string& hostPath, std::string_view form,
                               MetAs metAs, const ArchiveSettings& settings, HeadingRuns& runs,
                               ListMessages& messages);

}  // namespace morvantic::list
