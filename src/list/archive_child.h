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
#include "platform/core/descriptor.h"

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
  // listFileAsFolder does, in a child, with no file handed and not taken. A file whose bytes show
  // neither a disk image (sniffImage) nor an archive (mayBeArchive) is no archive, without a child.
  ChildOutcome list(int descriptor, const std::string& hostPath, std::string_view archiveForm,
                    MetAs metAs, const ArchiveSettings& settings, HeadingRuns& runs,
                    ListMessages& messages);

  // How a file looked at ahead of its turn (hand) is to be listed at its turn.
  enum class Handing {
    notArchive,  // by its row
    handed,      // by take, the shared reader having it
    atItsTurn,   // by list: a disk image, or an archive that cannot be handed ahead
  };
  // Looks at the file of `size` bytes, whose turn comes later: an archive for the shared reader is
  // handed to it at once (which then owns the descriptor), so that it is read while the lister
  // lists the files before it. Writes and warns nothing. When it gives atItsTurn, no file after it
  // may be looked at before it is listed.
  Handing hand(Descriptor& file, off_t size, const std::string& hostPath,
               std::string_view archiveForm, const ArchiveSettings& settings);
  // Lists the first file handed and not yet taken, as list does.
  ChildOutcome take(HeadingRuns& runs, ListMessages& messages) {
    return shared_.collect(runs, messages);
  }
  // Ends the shared reader and drops the files handed to it.
  void dropHanded() { shared_.end(); }

 private:
  ArchiveResult read(const ReaderJob& job, int descriptor, HeadingRuns& runs,
                     ListMessages& messages) override;
  void loadImageLibrary() override;

  // What the readers need done in the lister before the file's child is forked.
  void prepareFor(bool image);

  ChildLimits limits_;
  ReaderProcess shared_;
};

}  // namespace morvantic::list
