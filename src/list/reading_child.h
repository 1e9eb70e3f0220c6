#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "list/archive_walk.h"
#include "list/child_sandbox.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"

namespace morvantic::list {

// The reading of one file on disk, done in a child process of its own in two steps.
class ChildReading {
 public:
  virtual ~ChildReading() = default;
  // In the child, before its limits and filter: opens whatever the reading opens by path (the
  // other files of a disk image, say) and adds every descriptor that `read` reads or seeks to
  // `readable`. False, with why, when the reading cannot start: the file is then unreadable.
  virtual bool prepare(std::vector<int>& readable, std::string& why) = 0;
  // In the child, under its limits and its filter (enterSandbox): lists the file into the runs
  // and messages, which pass every call on to the lister, and gives the result that listArchive
  // would. It may open nothing, write nothing but through them, and start nothing.
  virtual ArchiveResult read(HeadingRuns& runs, ListMessages& messages) = 0;
};

struct ChildOutcome {
  // listed when the child started any run, whatever became of it; otherwise its own result,
  // or unreadable when it ended early.
  ArchiveResult result;
  // The child ended early (it crashed, ran out of a limit, was stopped by its filter, or
  // could not be started); a warning said why.
  bool stopped = false;
};

// Reads the file in a child under the limits and makes the calls it makes on its runs and
// messages again on these, as they come: the listing is the one that the reading would give
// in the lister itself. When the child ends early, the rows it had sent stand, the run it was
// in is ended, and one warning "stopped reading 'PATH': WHY" names the cause; the lister goes
// on. `hostPath` names the file; `fileSize` sets the processor time (childSeconds).
ChildOutcome readInChild(ChildReading& reading, std::string_view hostPath, std::uint64_t fileSize,
                         const ChildLimits& limits, HeadingRuns& runs, ListMessages& messages);

}  // namespace morvantic::list
