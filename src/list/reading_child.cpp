/*
 * The reading runs in a forked child that sends its rows, messages and result as records through a
 * pipe, while the parent replays them as calls on its own runs and messages. On the child's side,
 * prepare comes before the sandbox and read after it, and one RecordSender carries everything. The
 * parent replays until the pipe ends or the records are garbled, then reaps the child, and works
 * out a cause only where a result is missing or the exit status is not a plain 0.
 */
#include "list/reading_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "list/child_endings.h"
#include "list/child_records.h"
#include "platform/core/descriptor.h"

namespace morvantic::list {

namespace {

// Everything the child does; it ends here, whatever the reading throws, so that nothing of
// the lister's own runs on in it.
[[noreturn]] void runChild(ChildReading& reading, const ChildLimits& limits, rlim_t seconds,
                           int pipe, HeadingRuns& runs, ListMessages& messages) {
  RecordSender sender(pipe);
  const int status = runGuarded([&] {
    SandboxDescriptors descriptors;
    descriptors.channel = pipe;
    std::string why;
    if (!reading.prepare(descriptors.readable, why)) {
      sender.finished({ArchiveOutcome::unreadable, why});
      ::_exit(0);
    }
    if (!enterSandbox(limits, seconds, descriptors)) ::_exit(kSandboxRefused);
    runs.recordTo(sender);
    messages.recordTo(sender);
    sender.finished(reading.read(runs, messages));
  });
  // After an early ending, records may still wait in the sender; flushing them lets the rows
  // already made reach the lister.
  if (status != 0) sender.flush();
  ::_exit(status);
}

}  // namespace

ChildOutcome readInChild(ChildReading& reading, std::string_view hostPath, std::uint64_t fileSize,
                         const ChildLimits& limits, HeadingRuns& runs, ListMessages& messages) {
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) {
    const int error = errno;
    messages.warn("cannot read", hostPath, error);
    return {{ArchiveOutcome::unreadable, {}}, true};
  }
  Descriptor fromChild(channel[0]);
  Descriptor toLister(channel[1]);
  learnTheFilterInterface();
  const rlim_t seconds = childSeconds(limits, fileSize);
  const long residentBefore = residentKilobytes();
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    messages.warn("cannot read", hostPath, error);
    return {{ArchiveOutcome::unreadable, {}}, true};
  }
  if (child == 0) {
    fromChild.close();
    runChild(reading, limits, seconds, toLister.get(), runs, messages);
  }
  // While the parent holds its own copy of the write end, read can never report the end of the
  // pipe, and the loop below would wait for ever.
  toLister.close();
  RecordReplay replay(runs, messages);
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fromChild.get(), block, sizeof block);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
    if (n > 0) replay.take({block, static_cast<std::size_t>(n)});
    if (replay.garbled()) {
      ::kill(child, SIGKILL);
      break;
    }
  }
  // Closed before the wait: a child blocked on a full pipe, after a failed read here, then gets a
  // broken pipe instead of keeping wait4 waiting.
  fromChild.close();
  ChildEnd end;
  struct rusage usage = {};
  while (::wait4(child, &end.status, 0, &usage) < 0 && errno == EINTR) {
  }
  std::string why;
  if (!replay.result() || !WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0) {
    // Both figures are in kilobytes, so a peak 5,000 above the parent's size at the fork gives
    // 5,120,000 bytes. The test keeps a smaller peak from wrapping round as an unsigned number.
    if (usage.ru_maxrss > residentBefore)
      end.grownBytes = static_cast<std::uint64_t>(usage.ru_maxrss - residentBefore) << 10;
    end.usedSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec;
    why = whyStopped(end, limits, seconds);
  }
  return outcomeOf(replay, why, hostPath, runs, messages);
}

}  // namespace morvantic::list
