#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "list/archive_walk.h"
#include "list/child_sandbox.h"
#include "list/file_as_folder.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/reader_process.h"
#include "list/reading_child.h"

namespace morvantic::list {

// The reading children of one run, which read each disk image, archive or disc image on disk
// under the limits. Archives and disc images (libarchive's) go to one reader for the run
// (ReaderProcess), forked at the first of them and replaced after a fault; a disk image is
// read in a child of its own (readInChild), since a VHD, VMDK or EWF container is opened by its
// path before the filter. Archives and images inside either are read in the same child. What
// the C library and the readers do the first time is done once in the lister before any fork,
// for the children to inherit. Ending the object ends the shared reader and reaps it.
class ChildReaders final : private JobReading {
 public:
  explicit ChildReaders(const ChildLimits& limits = {}) : limits_(limits), shared_(*this, limits) {}

  // Lists the file on the descriptor (a regular file on disk; it stays the caller's) as
  // listFileAsFolder does, in a child. A file whose bytes show neither a disk image
  // (sniffImage) nor an archive (mayBeArchive) is no archive, without a child.
  ChildOutcome list(int descriptor, const std::string& hostPath, std::string_view archiveForm,
                    MetAs metAs, const ArchiveSettings& settings, HeadingRuns& runs,
                    ListMessages& messages);

  // The shared reader's process now; 0 when none runs.
  pid_t sharedReader() const { return shared_.id(); }

 private:
  ArchiveResult read(const ReaderJob& job, int descriptor, HeadingRuns& runs,
                     ListMessages& messages) override;
  void loadImageLibrary() override;

  ChildLimits limits_;
  ReaderProcess shared_;
};

}  // namespace morvantic::list
