#include "list/child_sandbox.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace morvantic::list {

std::uint64_t statmField(int field) {
  // Read with plain calls into a buffer of its own: a child must allocate as little as it can,
  // since every page it touches is one more fault.
  const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (statm < 0) return 0;
  char text[128];
  const ssize_t n = ::read(statm, text, sizeof text - 1);
  ::close(statm);
  if (n <= 0) return 0;
  text[n] = '\0';
  char* at = text;
  unsigned long long pages = 0;
  for (int i = 0; i <= field; ++i) pages = std::strtoull(at, &at, 10);
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

namespace {

// A condition on the call's argument at the position, as libseccomp's own macros (which are
// C) make it: for a masked comparison, the mask and then the value it must give.
scmp_arg_cmp argument(unsigned position, scmp_compare compare, scmp_datum_t first,
                      scmp_datum_t second = 0) {
  return {position, compare, first, second};
}

// Lowers the limit to the values, or keeps a lower one that the host set already.
bool setLimit(int resource, rlim_t soft, rlim_t hard) {
  struct rlimit limit = {};
  if (::getrlimit(resource, &limit) != 0) return false;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < hard) hard = limit.rlim_max;
  if (soft > hard) soft = hard;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < soft) soft = limit.rlim_cur;
  limit = {soft, hard};
  return ::setrlimit(resource, &limit) == 0;
}

// The calls any reading makes whatever its arguments.
constexpr int kPlainCalls[] = {
    SCMP_SYS(brk),           SCMP_SYS(munmap),       SCMP_SYS(mremap),
    SCMP_SYS(madvise),       SCMP_SYS(close),        SCMP_SYS(exit),
    SCMP_SYS(exit_group),    SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigaction),  SCMP_SYS(getpid),       SCMP_SYS(gettid),
    SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(time),
};

// In the sanitized build the filter lets through whatever the sanitizers may call to report
// and ends the child on these alone: calls that change files or make them, reach the network,
// start programs or processes, or act on other processes.
constexpr int kRefusedWhenSanitized[] = {
    SCMP_SYS(creat),     SCMP_SYS(unlink),    SCMP_SYS(unlinkat), SCMP_SYS(rename),
    SCMP_SYS(renameat),  SCMP_SYS(renameat2), SCMP_SYS(mkdir),    SCMP_SYS(mkdirat),
    SCMP_SYS(rmdir),     SCMP_SYS(link),      SCMP_SYS(linkat),   SCMP_SYS(symlink),
    SCMP_SYS(symlinkat), SCMP_SYS(chmod),     SCMP_SYS(fchmod),   SCMP_SYS(fchmodat),
    SCMP_SYS(chown),     SCMP_SYS(fchown),    SCMP_SYS(fchownat), SCMP_SYS(truncate),
    SCMP_SYS(ftruncate), SCMP_SYS(socket),    SCMP_SYS(connect),  SCMP_SYS(bind),
    SCMP_SYS(execve),    SCMP_SYS(execveat),  SCMP_SYS(fork),     SCMP_SYS(vfork),
    SCMP_SYS(clone),     SCMP_SYS(clone3),    SCMP_SYS(ptrace),   SCMP_SYS(kill),
};

// Adds rules of one action to the filter; whether all were added is kept.
class Rules {
 public:
  Rules(scmp_filter_ctx filter, std::uint32_t action) : filter_(filter), action_(action) {}
  void operator()(int call, std::initializer_list<scmp_arg_cmp> conditions) {
    added_ = added_ && seccomp_rule_add_array(filter_, action_, call,
                                              static_cast<unsigned>(conditions.size()),
                                              conditions.begin()) == 0;
  }
  bool added() const { return added_; }

 private:
  scmp_filter_ctx filter_;
  std::uint32_t action_;
  bool added_ = true;
};

// The sanitized build's filter: an open that may write, and the calls above, end the child.
bool addSanitizedRules(scmp_filter_ctx filter) {
  Rules refuse(filter, SCMP_ACT_KILL_PROCESS);
  for (const int call : kRefusedWhenSanitized) refuse(call, {});
  for (const auto& [call, flags] :
       {std::pair{SCMP_SYS(openat), 2u}, std::pair{SCMP_SYS(open), 1u}}) {
    const auto flagsAre = [place = flags](scmp_datum_t mask, scmp_datum_t value) {
      return argument(place, SCMP_CMP_MASKED_EQ, mask, value);
    };
    refuse(call, {flagsAre(O_ACCMODE, O_WRONLY)});
    refuse(call, {flagsAre(O_ACCMODE, O_RDWR)});
    for (const scmp_datum_t flag : {O_CREAT, O_TRUNC, O_APPEND})
      refuse(call, {flagsAre(flag, flag)});
  }
  return refuse.added();
}

bool addRules(scmp_filter_ctx filter, const SandboxDescriptors& descriptors) {
  Rules allow(filter, SCMP_ACT_ALLOW);
  for (const int call : kPlainCalls) allow(call, {});
  for (const int descriptor : descriptors.readable) {
    const auto held = static_cast<scmp_datum_t>(descriptor);
    for (const int call : {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(lseek), SCMP_SYS(fstat),
                           SCMP_SYS(newfstatat)})
      allow(call, {argument(0, SCMP_CMP_EQ, held)});
  }
  const auto channel = static_cast<scmp_datum_t>(descriptors.channel);
  allow(SCMP_SYS(write), {argument(0, SCMP_CMP_EQ, channel)});
  if (descriptors.files >= 0) {
    allow(SCMP_SYS(recvmsg),
          {argument(0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(descriptors.files))});
    allow(SCMP_SYS(getrusage), {argument(0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(RUSAGE_SELF))});
  }
  // Memory, but none that may hold code: a hole in a decoder cannot bring its own.
  allow(SCMP_SYS(mmap), {argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
  allow(SCMP_SYS(mprotect), {argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
  // Waking a lock's waiters, as the unwinder of a thrown exception does, cannot block; waiting
  // on one is left out, since a child that waits for ever takes no processor time.
  for (const int wake : {FUTEX_WAKE, FUTEX_WAKE | FUTEX_PRIVATE_FLAG})
    allow(SCMP_SYS(futex), {argument(1, SCMP_CMP_EQ, static_cast<scmp_datum_t>(wake))});
  // A crash raises its signal on the process itself.
  allow(SCMP_SYS(tgkill), {argument(0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()))});
  return allow.added();
}

bool installFilter(const SandboxDescriptors& descriptors) {
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  const bool sanitized = sanitizedBuild();
  scmp_filter_ctx filter = seccomp_init(sanitized ? SCMP_ACT_ALLOW : SCMP_ACT_KILL_PROCESS);
  if (filter == nullptr) return false;
  const bool added = sanitized ? addSanitizedRules(filter) : addRules(filter, descriptors);
  const bool installed = added && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return installed;
}

}  // namespace

rlim_t childSeconds(const ChildLimits& limits, std::uint64_t fileSize) {
  return limits.leastSeconds + static_cast<rlim_t>(fileSize / limits.bytesPerSecond);
}

bool sanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

bool enterSandbox(const ChildLimits& limits, rlim_t seconds,
                  const SandboxDescriptors& descriptors) {
  if (!setLimit(RLIMIT_CORE, 0, 0)) return false;
  if (seconds != 0 && !setLimit(RLIMIT_CPU, seconds, seconds + 1)) return false;
  if (!sanitizedBuild()) {
    const std::uint64_t space = statmField(0) + limits.memory;
    if (!setLimit(RLIMIT_AS, space, space)) return false;
  }
  return installFilter(descriptors);
}

}  // namespace morvantic::list
