#include "list/reader_process.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "list/listing_output.h"
#include "list/tsk_library.h"

namespace morvantic::list {

namespace {

// The reader's descriptors: the socket that brings the files at 0, the pipe of its records at 1,
// the lister's standard error left at 2 (for the sanitizers' reports), and nothing else, so
// that the files' descriptors land at the lowest free numbers from 3. The filter, installed
// once before any file comes, lets the reader read the kMostHandedAhead numbers from there: the
// lister hands no more files than that before their results come, and the reader closes each
// file before it sends its result, so that every file it is given lies there. A reader taken
// over through a decoder may then read the files handed after the one it reads, which it is
// to read anyway. Records go through a pipe, which costs less than the socket.
constexpr int kSocketSlot = 0;
constexpr int kRecordSlot = 1;
constexpr int kFileSlot = 3;
// Where the two are put on their way to their slots, clear of both: the lowest free number
// from here, which a tight limit on open files still allows.
constexpr int kAside = kFileSlot;
// A job that came at another number, or broken, ends the reader with this status; one that
// needs The Sleuth Kit's library, which it was forked without, with the next.
constexpr int kJobOutOfStep = 6;
constexpr int kNeedsImageLibrary = 7;

// The reader's sender, for the call that ends it when a disk image needs the library.
RecordSender* sending = nullptr;

[[noreturn]] void askForTheImageLibrary() {
  sending->flush();
  ::_exit(kNeedsImageLibrary);
}

// What the reader's heap keeps of what it freed at its top.
constexpr int kKeptFreeBytes = 64 << 20;

// The files handed to the reader at once, and what their jobs may take of the socket's buffer
// (some 200 KiB on Linux, each message with an overhead of its own).
constexpr std::size_t kMostHandedAhead = kMostJobsAtOnce;
// The jobs that wait to go while the reader has others: sent together, they cost one call
// each side, and the reader still has jobs ahead while they are gathered.
constexpr std::size_t kJobsGathered = 8;
constexpr std::size_t kMostBytesAhead = 64 << 10;
constexpr std::size_t kJobOverhead = 1024;

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;

// Puts the socket and the pipe at their slots and closes every other descriptor but standard
// error, before the filter: the reader keeps none of the lister's folders and files open.
bool placeDescriptors(int socket, int records) {
  const int socketAside = ::fcntl(socket, F_DUPFD, kAside);
  const int recordsAside = ::fcntl(records, F_DUPFD, kAside);
  return socketAside >= 0 && recordsAside >= 0 && ::dup2(socketAside, kSocketSlot) == kSocketSlot &&
         ::dup2(recordsAside, kRecordSlot) == kRecordSlot && ::close_range(kFileSlot, ~0U, 0) == 0;
}

// The C library gives the free top of its heap back to the system once it exceeds a
// threshold: in a reader that reads file after file, each file's buffers would then be new
// pages, each a fault (some 25 a small ZIP, which doubled the cost of reading it). Kept, they
// are reused as they are in the lister; the address-space limit still bounds them.
void keepFreedMemory() {
  ::mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
}

ReaderUse used() {
  struct rusage usage = {};
  ::getrusage(RUSAGE_SELF, &usage);
  return {usage.ru_maxrss, (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1'000'000 +
                               usage.ru_utime.tv_usec + usage.ru_stime.tv_usec};
}

// The next job. Records held wait while jobs are there to read; once none is, they are
// written before the reader waits, since the lister may be waiting for them.
JobReceipt nextJob(JobInbox& inbox, RecordSender& sender, ReaderJob& job, int& file) {
  if (sender.holds()) {
    const JobReceipt receipt = inbox.next(job, file, false);
    if (receipt != JobReceipt::notYet) return receipt;
    sender.flush();
  }
  return inbox.next(job, file);
}

bool inFileSlots(int file) {
  return file >= kFileSlot && file < kFileSlot + static_cast<int>(kMostHandedAhead);
}

// The reader: one file after another until the lister closes its end. A file whose reading
// throws ends the reader, as it ends a child of its own, after what it had listed is sent.
[[noreturn]] void serveJobs(JobReading& reading, const ChildLimits& limits, pid_t lister,
                            int socket, int records) {
  // It ends with the lister, also while it reads; one that lost it before this ends at once.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != lister) ::_exit(0);
  if (!placeDescriptors(socket, records)) ::_exit(kSandboxRefused);
  SandboxDescriptors descriptors;
  for (std::size_t slot = 0; slot < kMostHandedAhead; ++slot)
    descriptors.readable.push_back(kFileSlot + static_cast<int>(slot));
  descriptors.channel = kRecordSlot;
  descriptors.files = kSocketSlot;
  // The runs and messages write nothing themselves, and are made before the filter, which
  // would refuse what their making asks of the host.
  RecordSender sender(kRecordSlot);
  ListingOutput unused(-1);
  HeadingRuns runs(unused);
  ListMessages messages(-1);
  runs.recordTo(sender);
  messages.recordTo(sender);
  sending = &sender;
  whenTskLibraryCannotLoad(&askForTheImageLibrary);
  keepFreedMemory();
  if (!enterSandbox(limits, 0, descriptors)) ::_exit(kSandboxRefused);
  JobInbox inbox(kSocketSlot);
  for (;;) {
    ReaderJob job;
    int file = -1;
    const JobReceipt receipt = nextJob(inbox, sender, job, file);
    if (receipt == JobReceipt::noMore) ::_exit(0);
    if (receipt != JobReceipt::job || !inFileSlots(file)) ::_exit(kJobOutOfStep);
    sender.hold(job.holdRecords);
    sender.skip(job.recordsToSkip);
    // The file is closed before its result can reach the lister, which may then hand another.
    const int status = runGuarded([&] {
      const ArchiveResult result = reading.read(job, file, runs, messages);
      ::close(file);
      sender.finished(result, used());
    });
    if (status != 0) {
      sender.flush();
      ::_exit(status);
    }
  }
}

}  // namespace

bool ReaderProcess::start() {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  Descriptor mine(pair[0]);
  Descriptor theirs(pair[1]);
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
  Descriptor fromReader(pipe[0]);
  Descriptor toLister(pipe[1]);
  learnTheFilterInterface();
  residentAtStart_ = residentKilobytes();
  peakBefore_ = 0;
  processorAfterLast_ = 0;
  const pid_t lister = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    mine.close();
    fromReader.close();
    serveJobs(reading_, limits_, lister, theirs.get(), toLister.get());
  }
  // Without the reader's processor clock, each file is held to its time as it passes.
  onProcessorClock_ = ::clock_getcpuclockid(child, &clock_) == 0;
  if (!onProcessorClock_) clock_ = CLOCK_MONOTONIC;
  child_ = child;
  socket_ = std::move(mine);
  records_ = std::move(fromReader);
  return true;
}

// Starts a reader where none runs and hands it every file not yet collected, in order; a
// reader that ended since takes none, which the collecting of its first file then finds.
bool ReaderProcess::readerRuns() {
  if (child_ != 0) return true;
  if (!start()) return false;
  for (Handed& handed : handed_) handed.sent = false;
  sendGathered();
  return true;
}

// Sends the jobs not yet sent, in order, in as few messages as they take; a reader gone is
// found on collect.
void ReaderProcess::sendGathered() {
  std::vector<JobToSend> jobs;
  for (Handed& handed : handed_) {
    if (handed.sent) continue;
    jobs.push_back({handed.file.get(), &handed.job});
    handed.sent = true;
    if (jobs.size() == kMostJobsAtOnce) {
      sendJobs(socket_.get(), jobs);
      jobs.clear();
    }
  }
  if (!jobs.empty()) sendJobs(socket_.get(), jobs);
}

std::int64_t ReaderProcess::processorNanoseconds() const {
  struct timespec now = {};
  if (::clock_gettime(clock_, &now) != 0) return 0;
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

// Replays the reader's records until its result, what comes after it kept for the next file
// (carried_). The wait for each piece lasts at most what is left of the file's processor time:
// a reader on one thread takes no more processor time than the time that passes, so it cannot
// run past its allowance unseen, and the lister wakes only when it may have.
ReaderProcess::Wait ReaderProcess::replay(RecordReplay& replay, std::int64_t processorBefore,
                                          rlim_t seconds) {
  const std::int64_t allowance = static_cast<std::int64_t>(seconds) * kNanosecondsPerSecond;
  std::int64_t left = allowance;
  char block[1 << 16];
  while (!replay.result()) {
    struct pollfd ready = {records_.get(), POLLIN, 0};
    const std::int64_t wait =
        std::min<std::int64_t>(left / kNanosecondsPerMillisecond + 1, INT_MAX);
    const int polled = ::poll(&ready, 1, static_cast<int>(wait));
    if (polled == 0) {
      left = allowance - (processorNanoseconds() - processorBefore);
      if (left <= 0) return Wait::overTime;
      continue;
    }
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return Wait::ended;
    const ssize_t n = ::read(records_.get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Wait::ended;
    carried_ = replay.takeUntilResult({block, static_cast<std::size_t>(n)});
    if (replay.garbled()) return Wait::garbled;
  }
  return Wait::result;
}

ChildEnd ReaderProcess::stop(std::int64_t processorBefore) {
  ChildEnd ending;
  ::kill(child_, SIGKILL);
  socket_.close();
  records_.close();
  carried_.clear();
  struct rusage usage = {};
  while (::wait4(child_, &ending.status, 0, &usage) < 0 && errno == EINTR) {
  }
  child_ = 0;
  // The file grew the reader when its peak rose past the one it had after its last file.
  if (usage.ru_maxrss > peakBefore_ && usage.ru_maxrss > residentAtStart_)
    ending.grownBytes = static_cast<std::uint64_t>(usage.ru_maxrss - residentAtStart_) << 10;
  const std::int64_t used =
      (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * kNanosecondsPerSecond +
      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000 - processorBefore;
  ending.usedSeconds = static_cast<long>(std::max<std::int64_t>(used, 0) / kNanosecondsPerSecond);
  return ending;
}

bool ReaderProcess::mayHandAhead(const ReaderJob& job) const {
  if (handed_.size() >= kMostHandedAhead) return false;
  std::size_t bytes = kJobOverhead + job.hostPath.size() + job.form.size();
  for (const Handed& handed : handed_)
    bytes += kJobOverhead + handed.job.hostPath.size() + handed.job.form.size();
  return bytes <= kMostBytesAhead;
}

bool ReaderProcess::hand(Descriptor& file, const ReaderJob& job, std::uint64_t fileSize) {
  const bool started = child_ == 0;
  handed_.push_back({std::move(file), job, childSeconds(limits_, fileSize)});
  if (started) {
    if (readerRuns()) return true;
    const int error = errno;
    file = std::move(handed_.back().file);
    handed_.pop_back();
    errno = error;
    return false;
  }
  // The jobs are gathered while the reader has others, and sent at the latest when the lister
  // is to wait for one of them (collect).
  const auto waiting = static_cast<std::size_t>(std::count_if(
      handed_.begin(), handed_.end(), [](const Handed& handed) { return !handed.sent; }));
  if (waiting >= kJobsGathered || waiting == handed_.size()) sendGathered();
  return true;
}

ChildOutcome ReaderProcess::collect(HeadingRuns& runs, ListMessages& messages) {
  if (handed_.empty()) return {};
  Handed& first = handed_.front();
  const std::string hostPath = first.job.hostPath;
  RecordReplay records(runs, messages);
  for (bool loaded = false;;) {
    if (!readerRuns()) {
      const int error = errno;
      handed_.pop_front();
      messages.warn("cannot read", hostPath, error);
      return {{ArchiveOutcome::unreadable, {}}, true};
    }
    // The file's records may all be in, read with the last file's; then there is no wait.
    if (!carried_.empty()) {
      const std::string bytes = std::move(carried_);
      carried_ = records.takeUntilResult(bytes);
    }
    Wait wait = records.garbled() ? Wait::garbled : Wait::result;
    std::int64_t before = 0;
    if (wait == Wait::result && !records.result()) {
      // The lister is to wait: the jobs it gathered go first.
      sendGathered();
      // The file began when the reader sent the result before it, which the reader says and
      // its clock bounds: a reader that says more cannot lengthen its time.
      const std::int64_t now = processorNanoseconds();
      before = onProcessorClock_ ? std::min(processorAfterLast_, now) : now;
      wait = replay(records, before, first.seconds);
    }
    if (wait == Wait::result) {
      peakBefore_ = records.use().peakKilobytes;
      processorAfterLast_ = records.use().processorMicroseconds * 1000;
      handed_.pop_front();
      return outcomeOf(records, {}, hostPath, runs, messages);
    }
    ChildEnd ending = stop(before);
    if (!loaded && wait == Wait::ended && WIFEXITED(ending.status) &&
        WEXITSTATUS(ending.status) == kNeedsImageLibrary) {
      loaded = true;
      reading_.loadImageLibrary();
      first.job.recordsToSkip = records.records();
      continue;
    }
    // A reader that held records may have lost those of this file and of the files after it,
    // and may have been reading any of them: they are read again with their records sent as
    // they are made, so that the fault falls on its own file, what was made of this one left
    // out. Bytes that no listing holds are not read again: they were replayed up to there.
    if (first.job.holdRecords && wait != Wait::garbled) {
      for (Handed& handed : handed_) handed.job.holdRecords = false;
      first.job.recordsToSkip = records.records();
      continue;
    }
    const rlim_t seconds = first.seconds;
    handed_.pop_front();
    if (wait == Wait::overTime) ending.usedSeconds = static_cast<long>(seconds);
    return outcomeOf(records, whyStopped(ending, limits_, seconds), hostPath, runs, messages);
  }
}

ChildOutcome ReaderProcess::read(Descriptor file, const ReaderJob& job, std::uint64_t fileSize,
                                 HeadingRuns& runs, ListMessages& messages) {
  if (!hand(file, job, fileSize)) {
    const int error = errno;
    messages.warn("cannot read", job.hostPath, error);
    return {{ArchiveOutcome::unreadable, {}}, true};
  }
  return collect(runs, messages);
}

void ReaderProcess::end() {
  if (child_ != 0) stop(0);
  handed_.clear();
}

}  // namespace morvantic::list
