#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstdint>

#include "list/archive_walk.h"
#include "list/child_endings.h"
#include "list/child_records.h"
#include "list/child_sandbox.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/reader_jobs.h"
#include "list/reading_child.h"
#include "platform/core/descriptor.h"

namespace morvantic::list {

// What the shared reader does with each file, in the reader process under its filter.
class JobReading {
 public:
  virtual ~JobReading() = default;
  // Lists the job's file from the descriptor into the runs and messages, which pass every call
  // on to the lister, and gives the result that listArchive would. It may open nothing, write
  // nothing but through them, and start nothing.
  virtual ArchiveResult read(const ReaderJob& job, int descriptor, HeadingRuns& runs,
                             ListMessages& messages) = 0;
  // In the lister: loads The Sleuth Kit's library, which the reader cannot load under its
  // filter, for the reader forked next to inherit. A reader is forked without it, since
  // loading it costs more than many small archives; one that meets a disk image inside a file
  // ends, and the file is read again by a fresh reader that leaves out what was sent.
  virtual void loadImageLibrary() = 0;
};

// One child process that reads the archives of a run, one file at a time, so that a file
// costs no fork of its own: forked at the first file, it holds only its socket (its other
// inherited descriptors closed), installs its limits and filter once, and then takes each
// file's descriptor over a socket and sends its records back through a pipe. Each file has its
// own processor time (childSeconds), which the lister measures on the reader's clock while it
// waits; the address space is the lister's own and the limit's memory, as it was at the fork.
// A reader that dies, runs out of a limit, is stopped by its filter or sends what no listing
// holds costs the file it was reading as readInChild says, and is replaced by a fresh one at
// the next file. A reader that needs The Sleuth Kit's library for a disk image inside a file,
// and was forked without it, asks for it (JobReading::loadImageLibrary). A reader taken over
// through a decoder could make up the rows of the files read after it in the same process; it still
// cannot open, write or start anything.
class ReaderProcess {
 public:
  ReaderProcess(JobReading& reading, const ChildLimits& limits)
      : reading_(reading), limits_(limits) {}
  ReaderProcess(const ReaderProcess&) = delete;
  ReaderProcess& operator=(const ReaderProcess&) = delete;
  // Ends the reader and reaps it.
  ~ReaderProcess() { end(); }

  // Reads the file on the descriptor (a regular file of `fileSize` bytes; it stays the
  // caller's) in the reader, and makes its calls again on these runs and messages, as
  // readInChild does.
  ChildOutcome read(int descriptor, const ReaderJob& job, std::uint64_t fileSize, HeadingRuns& runs,
                    ListMessages& messages);

  // Ends the reader, if one runs, and reaps it; the next read forks a fresh one.
  void end();

  // The reader's process now; 0 when none runs.
  pid_t id() const { return child_; }

 private:
  enum class Wait { result, ended, garbled, overTime };
  Wait send(const ReaderJob& job, int descriptor, RecordReplay& replay, std::int64_t& before,
            rlim_t seconds);
  bool start();
  std::int64_t processorNanoseconds() const;
  Wait collect(RecordReplay& replay, std::int64_t processorBefore, rlim_t seconds);
  ChildEnd stop(std::int64_t processorBefore);

  JobReading& reading_;
  ChildLimits limits_;
  pid_t child_ = 0;
  Descriptor socket_;   // the jobs go out through it
  Descriptor records_;  // and the records come back through this pipe
  clockid_t clock_ = CLOCK_MONOTONIC;
  // The lister's resident memory when the reader was forked, and the reader's peak when it had
  // done its last file, in kilobytes: how far the file being read grew the reader.
  long residentAtStart_ = 0;
  std::int64_t peakBefore_ = 0;
};

}  // namespace morvantic::list
