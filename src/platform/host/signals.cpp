#include "platform/host/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

#include "platform/core/interrupt.h"

namespace morvantic {

namespace {

int wakeFds[2] = {-1, -1};
std::atomic<bool> resizePending{false};
std::atomic<bool> suspendPending{false};
std::atomic<bool> continuePending{false};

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

void onSuspend(int) {
  suspendPending.store(true, std::memory_order_relaxed);
  wake();
}

void onContinue(int) {
  continuePending.store(true, std::memory_order_relaxed);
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
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2})
    install(signal, onTerminatingSignal, 0);
  // A resize, a stop and a continue cut a wait short too, so that the screen is shown anew
  // while the program waits; every wait goes on after them.
  install(SIGWINCH, onResize, 0);
  install(SIGTSTP, onSuspend, 0);
  install(SIGCONT, onContinue, 0);
  for (int signal : {SIGPIPE, SIGXFSZ, SIGTTIN, SIGTTOU}) install(signal, SIG_IGN, 0);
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

bool takeSuspend() {
  return suspendPending.exchange(false, std::memory_order_relaxed);
}

bool takeContinue() {
  return continuePending.exchange(false, std::memory_order_relaxed);
}

bool stopProgram() {
  // The default action of SIGTSTP stops the process and tells the shell, which says so; the
  // handler comes back once the program runs again.
  continuePending.store(false, std::memory_order_relaxed);
  install(SIGTSTP, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  install(SIGTSTP, onSuspend, 0);
  // A process group that no shell looks after is not stopped: the kernel drops the signal.
  return continuePending.load(std::memory_order_relaxed);
}

bool inForeground() {
  const pid_t owner = ::tcgetpgrp(STDIN_FILENO);
  return owner < 0 || owner == ::getpgrp();
}

}  // namespace morvantic
