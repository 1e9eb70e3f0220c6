#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <deque>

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

// One child process that reads the archives of a run, one file after another, so that a file
// costs no fork of its own: forked at the first file, it keeps its socket, its pipe and standard
// error (every other descriptor it inherited closed), installs its limits and filter once, and
// then takes each file's descriptor over the socket and sends its records back through the pipe.
// Files may be handed ahead of their turn, and the reader reads them in order while the lister
// lists; it holds the records of the files it reads while more wait for it (RecordSender::hold),
// so that one write and one wake-up of the lister serve several files. Each file has its own
// processor time (childSeconds), which the lister measures on the reader's clock while it waits;
// the address space is the lister's own and the limit's memory, as it was at the fork. A reader
// that dies, runs out of a limit, is stopped by its filter or sends what no listing holds costs the
// file it was reading as readInChild says, and is replaced by a fresh one, which gets the files
// handed after it. One that held records is replaced by a fresh one that reads the files whose
// results never came again, sending their records as it makes them, so that the fault falls on the
// file that made it as above (a file that spins then takes its allowance twice). A reader that
// needs The Sleuth Kit's library for a disk image inside a file, and was forked without it, asks
// for it (JobReading::loadImageLibrary). A reader taken over through a decoder could make up the
// rows of the files read after it in the same process, or of those before it whose records it still
// held; it still cannot open, write or start anything.
class ReaderProcess {
 public:
  ReaderProcess(JobReading& reading, const ChildLimits& limits)
      : reading_(reading), limits_(limits) {}
  ReaderProcess(const ReaderProcess&) = delete;
  ReaderProcess& operator=(const ReaderProcess&) = delete;
  // Ends the reader and reaps it.
  ~ReaderProcess() { end(); }

  // Hands the file on the descriptor (a regular file of `fileSize` bytes, which the reader owns
  // from then on) to the reader, forked where none runs; the reader starts on it once it has
  // read the files handed before, while the lister goes on. False, with errno set, when no
  // reader can be started; the descriptor then stays the caller's.
  bool hand(Descriptor& file, const ReaderJob& job, std::uint64_t fileSize);
  // Makes the calls of the first file handed and not yet collected again on these runs and
  // messages, as readInChild does, and gives what became of it. A reader that faults on it is
  // replaced, and the files handed after it go to the new one.
  ChildOutcome collect(HeadingRuns& runs, ListMessages& messages);
  // Whether the job may be handed while files handed before wait: so few and short that the
  // socket always takes it at once (a lister waiting to hand a file while the reader waits to
  // hand it records would wait for ever).
  bool mayHandAhead(const ReaderJob& job) const;
  // The files handed and not yet collected.
  std::size_t handed() const { return handed_.size(); }

  // Hands the file and collects it, with no other file handed: as readInChild does.
  ChildOutcome read(Descriptor file, const ReaderJob& job, std::uint64_t fileSize,
                    HeadingRuns& runs, ListMessages& messages);

  // Ends the reader, if one runs, and reaps it; the files handed and not collected are dropped.
  void end();

  // The reader's process now; 0 when none runs.
  pid_t id() const { return child_; }

 private:
  enum class Wait { result, ended, garbled, overTime };
  struct Handed {
    Descriptor file;
    ReaderJob job;
    rlim_t seconds;
    bool sent = false;  // to the reader that runs
  };
  bool start();
  bool readerRuns();
  void sendGathered();
  std::int64_t processorNanoseconds() const;
  Wait replay(RecordReplay& replay, std::int64_t processorBefore, rlim_t seconds);
  ChildEnd stop(std::int64_t processorBefore);

  JobReading& reading_;
  ChildLimits limits_;
  std::deque<Handed> handed_;
  pid_t child_ = 0;
  Descriptor socket_;    // the jobs go out through it
  Descriptor records_;   // and the records come back through this pipe
  std::string carried_;  // records of the next file, read with the last one's
  clockid_t clock_ = CLOCK_MONOTONIC;
  bool onProcessorClock_ = false;
  // The lister's resident memory when the reader was forked, and the reader's peak when it had
  // done its last file, in kilobytes: how far the file being read grew the reader.
  long residentAtStart_ = 0;
  std::int64_t peakBefore_ = 0;
  // The reader's processor time when it sent its last result, where the next file's begins.
  std::int64_t processorAfterLast_ = 0;
};

}  // namespace morvantic::list
