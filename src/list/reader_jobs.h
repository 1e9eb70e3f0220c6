#pragma once

#include <cstdint>
#include <string>

#include "list/archive_walk.h"

namespace morvantic::list {

// One archive for the shared reader (reader_process.h) to list: what listArchive takes beside
// the descriptor, which travels with it.
struct ReaderJob {
  std::string hostPath;
  std::string form;
  ArchiveSettings settings;
  // The records the reader leaves out: those that a reader before it sent of the same file.
  std::uint64_t recordsToSkip = 0;
};

// The lister's side: sends the job over the stream socket with the descriptor (SCM_RIGHTS),
// as one length-prefixed message. False, with errno set, when the reader is gone; a reader
// that is gone raises no SIGPIPE.
bool sendJob(int socket, int descriptor, const ReaderJob& job);

enum class JobReceipt {
  job,     // the job and its descriptor came
  noMore,  // the lister closed its end between jobs
  broken,  // anything else: a message cut short, without one descriptor, or that cannot be read
};

// The reader's side: waits for the next job. The descriptor lands at the lowest free number,
// close-on-exec; it is the reader's to close. On anything but `job` no descriptor is held.
JobReceipt receiveJob(int socket, ReaderJob& job, int& descriptor);

}  // namespace morvantic::list
