#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/failure_code.h"
#include "support/ordinary_user.h"

namespace morvantic {

// Runs the body in a forked child, once the setup has succeeded there, and returns the text
// the body returned; nothing when the setup failed (the test is then skipped). The child ends
// with _exit, so the parent's temp folders are left to the parent.
template <typename Setup, typename Body>
std::optional<std::string> resultInChild(Setup setup, Body body) {
  int channel[2];
  if (::pipe(channel) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (!setup()) ::_exit(200);
    const std::string result = body();
    for (std::size_t sent = 0; sent < result.size();) {
      const ssize_t n = ::write(channel[1], result.data() + sent, result.size() - sent);
      if (n <= 0) ::_exit(201);
      sent += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string result;
  char buffer[65536];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;)
    if (n > 0) result.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 200) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "child ended with status " + std::to_string(status);
  return result;
}

// Runs the action in a child process and returns its failure code (or 0); 200 when the child
// could not set itself up, so that the test is skipped.
template <typename Setup, typename Action>
int failureInChild(Setup setup, Action action) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!setup()) ::_exit(200);
    ::_exit(failureCodeOf(action));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A setup that mounts a tmpfs at the mount point in a mount namespace of the child's own, so
// that the host's mounts stay as they are. Needs root, or a user namespace that maps it.
inline bool mountOwnTmpfs(const std::string& mountPoint, unsigned long flags, const char* options) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("none", mountPoint.c_str(), "tmpfs", flags, options) == 0;
}

template <typename Action>
int failureInOwnMount(const std::string& mountPoint, unsigned long flags, const char* options,
                      Action action) {
  return failureInChild([&] { return mountOwnTmpfs(mountPoint, flags, options); }, action);
}

// The most memory the process has held so far, in kilobytes.
inline long peakResidentKilobytes() {
  struct rusage usage = {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace morvantic
