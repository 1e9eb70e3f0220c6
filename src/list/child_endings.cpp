/*
 * Judges how a child that read a file ended, and turns that into a reason in words and a final
 * outcome. whyStopped draws the reason from the wait status, the memory growth and the processor
 * time; outcomeOf weighs it against what was replayed. Runs already started outrank a bad end in
 * the final result.
 */
#include "list/child_endings.h"

#include <seccomp.h>
#include <signal.h>
#include <sys/wait.h>

#include <optional>

namespace morvantic::list {

namespace {

// A child whose peak resident memory grew by this share of its limit (in quarters) was
// running out of memory when it ended: its allocations failed, and it crashed on one.
constexpr std::uint64_t kQuartersNearTheLimit = 3;

std::string memoryText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  // Only a whole multiple of 1 GiB is given in GiB: 2048 MiB reads "2 GiB", 1536 MiB stays "1536
  // MiB".
  if (bytes % (kMiB << 10) == 0) return std::to_string(bytes / (kMiB << 10)) + " GiB";
  return std::to_string(bytes / kMiB) + " MiB";
}

}  // namespace

long residentKilobytes() {
  const std::uint64_t resident = statmField(1);
  if (resident != 0) return static_cast<long>(resident >> 10);
  struct rusage usage = {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void learnTheFilterInterface() {
  static const unsigned kLevel = seccomp_api_get();
  static_cast<void>(kLevel);
}

std::string whyStopped(const ChildEnd& end, const ChildLimits& limits, rlim_t seconds) {
  const int status = end.status;
  // Dividing first keeps the product from overflowing; a limit of 512 MiB puts the mark at 384
  // MiB. A crash past the mark is put down to memory, as this is tested before the signals.
  const bool nearMemoryLimit = end.grownBytes >= limits.memory / 4 * kQuartersNearTheLimit;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kSandboxRefused)
    return "the host refused the limits or the filter of its reader";
  if ((WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory) || nearMemoryLimit)
    return "the reader needed more than " + memoryText(limits.memory) + " of memory";
  // SIGKILL has other causes too, so it counts as the time limit only once the allowance is used
  // up.
  if (WIFSIGNALED(status) &&
      (WTERMSIG(status) == SIGXCPU ||
       (WTERMSIG(status) == SIGKILL && end.usedSeconds >= static_cast<long>(seconds))))
    return "the reader took more than " + std::to_string(seconds) + " s";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS)
    return "the reader tried to do more than read the file, and was stopped";
  return "the reader crashed";
}

ChildOutcome outcomeOf(const RecordReplay& replay, const std::string& why,
                       std::string_view hostPath, HeadingRuns& runs, ListMessages& messages) {
  if (replay.enteredAny()) runs.end();
  ChildOutcome outcome;
  const std::optional<ArchiveResult>& sent = replay.result();
  if (sent && why.empty() && !replay.garbled()) {
    outcome.result = *sent;
  } else {
    const std::string said = replay.garbled() ? "the reader sent what no listing holds" : why;
    messages.warn("stopped reading", hostPath, said);
    outcome.result = {ArchiveOutcome::unreadable, said};
    outcome.stopped = true;
  }
  // Comes last to overwrite an unreadable result set above; the warning and `stopped` still tell
  // of the early end.
  if (replay.enteredAny()) outcome.result = {ArchiveOutcome::listed, {}};
  return outcome;
}

}  // namespace morvantic::list
