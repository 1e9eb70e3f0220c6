#include "platform/host/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/core/interrupt.h"

namespace morvantic {

namespace {

int wakeFds[2] = {-1, -1};
std::atomic<bool> resizePending{false};

void wake() {
  const int savedErrno = errno;
  if (wakeFds[1] >= 0) {
    const char byte = 0;
    // A full pipe already wakes the reader; the byte is not needed then.
    [[maybe_unused]] ssize_t written = ::write(wakeFds[1], &byte, 1);
  }
  errno = savedErrno;
}

void onTerminatingSignal(int signal) {
  pendingSignal.store(signal, std::memory_order_relaxed);
  wake();
}

void onResize(int) {
  resizePending.store(true, std::memory_order_relaxed);
  wake();
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
  if (wakeFds[0] < 0 && ::pipe(wakeFds) == 0) {
    for (int fd : wakeFds) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) install(signal, onTerminatingSignal, 0);
  // A resize is no reason to cut a file operation short.
  install(SIGWINCH, onResize, SA_RESTART);
  install(SIGPIPE, SIG_IGN, 0);
}

int signalWakeDescriptor() {
  return wakeFds[0];
}

void drainSignalWake() {
  if (wakeFds[0] < 0) return;
  char buffer[64];
  while (::read(wakeFds[0], buffer, sizeof buffer) > 0) {
  }
}

bool takeResize() {
  return resizePending.exchange(false, std::memory_order_relaxed);
}

}  // namespace morvantic
