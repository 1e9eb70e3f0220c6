#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <vector>

namespace morvantic::list {

// The limits of a child that reads one file on disk.
struct ChildLimits {
  // The address space it may take beyond what the lister held when it was started.
  std::uint64_t memory = std::uint64_t{1} << 30;
  // Its processor time: this many seconds at least, and one more for each step of the file's
  // size, so that a large archive may take long to decompress but no file takes for ever.
  rlim_t leastSeconds = 10;
  std::uint64_t bytesPerSecond = std::uint64_t{1} << 20;
};

// A size of the process now, in bytes, from the kernel's count in /proc/self/statm: field 0 is
// its address space, field 1 its resident memory. 0 when /proc cannot tell.
std::uint64_t statmField(int field);

// The processor seconds a child may take on a file of the size.
rlim_t childSeconds(const ChildLimits& limits, std::uint64_t fileSize);

// Whether this build runs under AddressSanitizer, which reserves terabytes of address space
// and makes calls of its own when it reports: the sandbox is looser there (enterSandbox).
bool sanitizedBuild();

// The descriptors that a child's filter lets it use.
struct SandboxDescriptors {
  // Read, seek and asked about.
  std::vector<int> readable;
  // Written to: the child's records for the lister.
  int channel = -1;
  // A socket that brings the files to read, each with its descriptor (recvmsg), or none; with
  // it the child may also ask for its own resource use (getrusage).
  int files = -1;
};

// In the child, before it reads: no core file; the processor seconds (a signal when they are
// used, the end one second later; none when 0, for a child whose lister measures each file);
// the address space beyond the child's own; and a filter
// that ends the process on any call but reading, seeking and asking about the readable
// descriptors, writing to the channel, memory calls without executable memory, the clock,
// signals to itself, waking (never waiting on) a lock, and ending. In the sanitized build the
// address space is not limited (the sanitizer's reservation lies beyond any such limit, and its
// allocator takes memory inside it) and the filter turns around, since the sanitizers' reports
// make calls of many kinds: it lets everything through but what changes or makes files (an
// open that may write included), reaches the network, starts programs or processes, or acts on
// other processes. False when the host refuses any of it; the child must then not read.
bool enterSandbox(const ChildLimits& limits, rlim_t seconds, const SandboxDescriptors& descriptors);

}  // namespace morvantic::list
