#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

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
  // Whether the reader may hold the file's records with those of the files after it, to send
  // them in one write (RecordSender::hold); a file read again after a reader that held records
  // was lost is read with its records sent as they are made.
  bool holdRecords = true;
};

// A job on its way to the reader, with the descriptor of its file.
struct JobToSend {
  int descriptor;
  const ReaderJob* job;
};

// The most jobs one message takes.
constexpr std::size_t kMostJobsAtOnce = 16;

// The lister's side: sends the jobs (kMostJobsAtOnce at most) over the stream socket as one
// message, each length-prefixed, with their descriptors (SCM_RIGHTS) in the same order: one
// call for several files. False, with errno set, when the reader is gone; a reader that is gone
// raises no SIGPIPE.
bool sendJobs(int socket, const std::vector<JobToSend>& jobs);

enum class JobReceipt {
  job,     // the job and its descriptor came
  notYet,  // none is there, when asked not to wait
  noMore,  // the lister closed its end between jobs
  broken,  // anything else: a message cut short, without its descriptors, or that cannot be read
};

// The reader's side: the jobs that come over the socket, one at a time, with the descriptor of
// each. The descriptors of a message come with its first bytes, and land at the lowest free
// numbers, close-on-exec; each job's is the reader's to close once it is given.
class JobInbox {
 public:
  explicit JobInbox(int socket) : socket_(socket) {}
  JobInbox(const JobInbox&) = delete;
  JobInbox& operator=(const JobInbox&) = delete;

  // The next job. Without `wait`, notYet at once where none has begun to come. On anything
  // but `job` no descriptor is given.
  JobReceipt next(ReaderJob& job, int& descriptor, bool wait = true);

 private:
  // Receives once after the bytes held, keeping the descriptors that come with them.
  enum class Receipt { some, none, ended, broken };
  Receipt receive(bool wait);
  int socket_;
  std::string bytes_;
  std::deque<int> descriptors_;
};

}  // namespace morvantic::list
