#include "list/reading_child.h"

#include <fcntl.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>

#include "list/child_records.h"
#include "platform/core/descriptor.h"

namespace morvantic::list {

namespace {

// How a child that did not send its result ended, beyond a signal.
constexpr int kSandboxRefused = 3;
constexpr int kOutOfMemory = 4;
constexpr int kThrew = 5;

// A child whose peak resident memory grew by this share of its limit (in quarters) was
// running out of memory when it ended: its allocations failed, and it crashed on one.
constexpr std::uint64_t kQuartersNearTheLimit = 3;

// Everything the child does; it ends here, whatever the reading throws, so that nothing of
// the lister's own runs on in it.
[[noreturn]] void runChild(ChildReading& reading, const ChildLimits& limits, rlim_t seconds,
                           int pipe, HeadingRuns& runs, ListMessages& messages) {
  RecordSender sender(pipe);
  int status = 0;
  try {
    std::vector<int> readable;
    std::string why;
    if (!reading.prepare(readable, why)) {
      sender.finished({ArchiveOutcome::unreadable, why});
      ::_exit(0);
    }
    if (!enterSandbox(limits, seconds, readable, pipe)) ::_exit(kSandboxRefused);
    runs.recordTo(sender);
    messages.recordTo(sender);
    sender.finished(reading.read(runs, messages));
  } catch (const std::bad_alloc&) {
    status = kOutOfMemory;
  } catch (...) {
    status = kThrew;
  }
  if (status != 0) sender.flush();
  ::_exit(status);
}

std::string memoryText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  if (bytes % (kMiB << 10) == 0) return std::to_string(bytes / (kMiB << 10)) + " GiB";
  return std::to_string(bytes / kMiB) + " MiB";
}

// The memory the lister holds now, in kilobytes (its peak so far when /proc cannot tell).
long residentKilobytes() {
  const std::uint64_t resident = statmField(1);
  if (resident != 0) return static_cast<long>(resident >> 10);
  struct rusage usage = {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Why the child ended without its result, in plain words.
std::string whyStopped(int status, const struct rusage& usage, long residentBefore,
                       const ChildLimits& limits, rlim_t seconds) {
  const std::uint64_t grown = usage.ru_maxrss > residentBefore
                                  ? static_cast<std::uint64_t>(usage.ru_maxrss - residentBefore)
                                        << 10
                                  : 0;
  const bool nearMemoryLimit = grown >= limits.memory / 4 * kQuartersNearTheLimit;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kSandboxRefused)
    return "the host refused the limits or the filter of its reader";
  if ((WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory) || nearMemoryLimit)
    return "the reader needed more than " + memoryText(limits.memory) + " of memory";
  const long cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec;
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU ||
                              (WTERMSIG(status) == SIGKILL && cpu >= static_cast<long>(seconds))))
    return "the reader took more than " + std::to_string(seconds) + " s";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS)
    return "the reader tried to do more than read the file, and was stopped";
  return "the reader crashed";
}

// libseccomp asks the kernel what it supports the first time it builds a filter, and keeps the
// answer: asked once in the lister, the children inherit it.
void learnTheFilterInterface() {
  static const unsigned kLevel = seccomp_api_get();
  static_cast<void>(kLevel);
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
  fromChild.close();
  int status = 0;
  struct rusage usage = {};
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (replay.enteredAny()) runs.end();
  ChildOutcome outcome;
  const std::optional<ArchiveResult>& sent = replay.result();
  if (sent && !replay.garbled() && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    outcome.result = *sent;
  } else {
    const std::string why = replay.garbled()
                                ? "the reader sent what no listing holds"
                                : whyStopped(status, usage, residentBefore, limits, seconds);
    messages.warn("stopped reading", hostPath, why);
    outcome.result = {ArchiveOutcome::unreadable, why};
    outcome.stopped = true;
  }
  if (replay.enteredAny()) outcome.result = {ArchiveOutcome::listed, {}};
  return outcome;
}

}  // namespace morvantic::list
