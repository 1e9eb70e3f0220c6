#include "list/child_sandbox.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

namespace morvantic::list {

namespace {

// The address space the process holds now, from the kernel's own count; none when /proc
// cannot tell.
std::uint64_t addressSpaceNow() {
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (statm == nullptr) return 0;
  unsigned long long pages = 0;
  const int read = std::fscanf(statm, "%llu", &pages);
  std::fclose(statm);
  return read == 1 ? pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Lowers the limit to the values, or keeps a lower one that the host set already.
bool setLimit(int resource, rlim_t soft, rlim_t hard) {
  struct rlimit limit {};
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

// What the sanitizers call besides, to report.
constexpr int kSanitizerCalls[] = {
    SCMP_SYS(read),        SCMP_SYS(readlink),  SCMP_SYS(readlinkat), SCMP_SYS(sched_yield),
    SCMP_SYS(sigaltstack), SCMP_SYS(prctl),     SCMP_SYS(getppid),    SCMP_SYS(uname),
    SCMP_SYS(prlimit64),   SCMP_SYS(getrlimit), SCMP_SYS(futex),      SCMP_SYS(fstat),
    SCMP_SYS(newfstatat),  SCMP_SYS(lseek),     SCMP_SYS(pread64),
};

bool addRules(scmp_filter_ctx filter, const std::vector<int>& readable, int pipe) {
  bool added = true;
  const auto allow = [&](int call, std::initializer_list<scmp_arg_cmp> conditions) {
    added = added && seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call,
                                            static_cast<unsigned>(conditions.size()),
                                            conditions.begin()) == 0;
  };
  for (const int call : kPlainCalls) allow(call, {});
  for (const int descriptor : readable) {
    const auto held = static_cast<scmp_datum_t>(descriptor);
    for (const int call : {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(lseek), SCMP_SYS(fstat),
                           SCMP_SYS(newfstatat)})
      allow(call, {SCMP_A0(SCMP_CMP_EQ, held)});
  }
  allow(SCMP_SYS(write), {SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(pipe))});
  // Memory, but none that may hold code: a hole in a decoder cannot bring its own.
  allow(SCMP_SYS(mmap), {SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
  allow(SCMP_SYS(mprotect), {SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
  // Waking a lock's waiters, as the unwinder of a thrown exception does, cannot block; waiting
  // on one is left out, since a child that waits for ever takes no processor time.
  for (const int wake : {FUTEX_WAKE, FUTEX_WAKE | FUTEX_PRIVATE_FLAG})
    allow(SCMP_SYS(futex), {SCMP_A1(SCMP_CMP_EQ, static_cast<scmp_datum_t>(wake))});
  // A crash raises its signal on the process itself.
  allow(SCMP_SYS(tgkill), {SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()))});
  if (sanitizedBuild()) {
    for (const int call : kSanitizerCalls) allow(call, {});
    allow(SCMP_SYS(write), {SCMP_A0(SCMP_CMP_EQ, STDERR_FILENO)});
    allow(SCMP_SYS(openat),
          {SCMP_A2(SCMP_CMP_MASKED_EQ, O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND, O_RDONLY)});
  }
  return added;
}

bool installFilter(const std::vector<int>& readable, int pipe) {
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
  if (filter == nullptr) return false;
  const bool installed = addRules(filter, readable, pipe) && seccomp_load(filter) == 0;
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

bool enterSandbox(const ChildLimits& limits, rlim_t seconds, const std::vector<int>& readable,
                  int pipe) {
  if (!setLimit(RLIMIT_CORE, 0, 0) || !setLimit(RLIMIT_CPU, seconds, seconds + 1)) return false;
  if (!sanitizedBuild()) {
    const std::uint64_t space = addressSpaceNow() + limits.memory;
    if (!setLimit(RLIMIT_AS, space, space)) return false;
  }
  return installFilter(readable, pipe);
}

}  // namespace morvantic::list
