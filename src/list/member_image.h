#pragma once

#include <cstdint>
#include <string_view>

#include "list/archive_budget.h"
#include "list/archive_reader.h"
#include "list/archive_walk.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/nested_source.h"
#include "list/zip_member_start.h"

namespace morvantic::list {

// Whether the first bytes of the outer ZIP's current member, read from the seekable ZIP beside
// libarchive (cannotBeArchive's reading), may be a disk image's; true where they cannot be read
// so, for the member's stream to tell.
bool memberMayBeImage(const ArchiveReader& outer, ZipMemberStart& starts);

// What became of a member whose first bytes were looked at as a disk image's.
enum class MemberImage {
  noImage,  // its first bytes show no disk image: it may be an archive
  keptRow,  // a disk image that is not listed (a container, too large, too deep, unreadable)
  listed,   // listed in place of its row
};

// Looks at the member's first bytes (which stay in the stream for any reader after) and, where
// they show a raw disk image, reads the member into memory (at most the settings'
// mostHeldInMemory, charged to the budget through the stream) and lists it through The Sleuth Kit
// as the folder `form`, `depth` levels deep, its files named `hostPath/...` in warnings. A VHD,
// VMDK or EWF container, a larger image and one too deep keep their row, with a warning.
MemberImage listMemberImage(MemberStream& member, std::string_view hostPath, std::string_view form,
                            int depth, const ArchiveSettings& settings, DecompressionBudget& budget,
                            HeadingRuns& runs, ListMessages& messages);

}  // namespace morvantic::list
