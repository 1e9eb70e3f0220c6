#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "list/child_records.h"
#include "list/child_sandbox.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/reading_child.h"

namespace morvantic::list {

// How a reading child that did not send its result ended, beyond a signal: its exit status.
inline constexpr int kSandboxRefused = 3;
inline constexpr int kOutOfMemory = 4;
inline constexpr int kThrew = 5;

// Runs the body in a child and gives 0, or the status for a body that threw (kOutOfMemory for
// an allocation that failed, kThrew for anything else), so that nothing the reading throws
// unwinds into the lister's own code that the child inherited.
template <typename Body>
int runGuarded(Body&& body) noexcept {
  try {
    body();
    return 0;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kThrew;
  }
}

// The memory the lister holds now, in kilobytes (its peak so far when /proc cannot tell).
long residentKilobytes();

// libseccomp asks the kernel what it supports the first time it builds a filter, and keeps the
// answer: asked once in the lister, the children inherit it.
void learnTheFilterInterface();

// How a child that read one file ended, for whyStopped.
struct ChildEnd {
  int status = 0;              // from wait4
  std::uint64_t grownBytes{};  // how far its peak resident memory grew while it read the file
  long usedSeconds = 0;        // the processor seconds it took on the file
};

// Why the child ended without its result, in plain words; `seconds` is the file's allowance.
std::string whyStopped(const ChildEnd& end, const ChildLimits& limits, rlim_t seconds);

// What the lister makes of a child's reading of one file once its records are in: with the
// result sent and `why` empty (the child ended well), that result; otherwise one warning
// "stopped reading 'PATH': WHY" (garbled records named as such, whatever `why` says), the rows
// it sent standing. A file whose child started any run is listed, and that run is ended.
ChildOutcome outcomeOf(const RecordReplay& replay, const std::string& why,
                       std::string_view hostPath, HeadingRuns& runs, ListMessages& messages);

}  // namespace morvantic::list
