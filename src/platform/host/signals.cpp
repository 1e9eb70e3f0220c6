#include "platform/host/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <initializer_list>

#include "platform/core/interrupt.h"
#include "platform/core/waits.h"

namespace morvantic {

namespace {

int wakeFds[2] = {-1, -1};
std::atomic<bool> resizePending{false};
std::atomic<bool> suspendPending{false};
std::atomic<bool> continuePending{false};
std::atomic<bool> inputArrived{false};
int watchFd = -1;

// The kick of a call that poll() cannot serve (waits.h): a signal of its own, sent by a timer
// shortly after a handler ran while the call was under way, and again until that call has
// returned, so that it is cut short (EINTR) even when it had not begun to block when the
// handler ran.
constexpr long kKickDelayNs = 1'000'000;
int kickSignal = 0;
timer_t kickTimer{};
std::atomic<unsigned> kickedCall{0};

void armKick() {
  itimerspec once{};
  once.it_value.tv_nsec = kKickDelayNs;
  timer_settime(kickTimer, 0, &once, nullptr);
}

void onKick(int) {
  const int savedErrno = errno;
  const unsigned call = kickedCall.load(std::memory_order_relaxed);
  if (call != 0 && unpolledCallUnderWay() == call) armKick();
  errno = savedErrno;
}

void wake() {
  const int savedErrno = errno;
  if (wakeFds[1] >= 0) {
    const char byte = 0;
    // A full pipe already wakes the reader; the byte is not needed then.
    [[maybe_unused]] ssize_t written = ::write(wakeFds[1], &byte, 1);
  }
  if (const unsigned call = unpolledCallUnderWay(); call != 0 && kickSignal != 0) {
    kickedCall.store(call, std::memory_order_relaxed);
    armKick();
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

void onTerminalInput(int) {
  inputArrived.store(true, std::memory_order_relaxed);
  wake();
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action = {};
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
    setSignalWakeDescriptor(wakeFds[0]);
  }
  if (kickSignal == 0) {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGRTMIN;
    if (timer_create(CLOCK_MONOTONIC, &event, &kickTimer) == 0) {
      install(SIGRTMIN, onKick, 0);
      kickSignal = SIGRTMIN;
    }
  }
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2})
    install(signal, onTerminatingSignal, 0);
  // A resize, a stop and a continue cut a wait short too, so that the screen is shown anew
  // while the program waits; every wait goes on after them.
  install(SIGWINCH, onResize, 0);
  install(SIGTSTP, onSuspend, 0);
  install(SIGCONT, onContinue, 0);
  install(SIGURG, onTerminalInput, 0);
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

void watchTerminalInput(bool on) {
  if (on == (watchFd >= 0)) return;
  if (!on) {
    ::close(watchFd);
    watchFd = -1;
    return;
  }
#ifdef F_SETSIG
  // A descriptor of its own, so that the shell's, which the program shares, keeps its flags.
  char name[256];
  if (::ttyname_r(STDIN_FILENO, name, sizeof name) != 0) return;
  const int fd = ::open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  // Setting O_ASYNC on a terminal makes its whole foreground process group the owner until
  // F_SETOWN names this process; the signal is changed first to SIGURG, which does nothing
  // to the others in that moment.
  if (::fcntl(fd, F_SETSIG, SIGURG) == 0 &&
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_ASYNC) == 0 &&
      ::fcntl(fd, F_SETOWN, ::getpid()) == 0) {
    watchFd = fd;
    return;
  }
  ::close(fd);
#endif
}

bool takeTerminalInput() {
  return inputArrived.exchange(false, std::memory_order_relaxed);
}

void signalForeground(int signal) {
  const pid_t group = ::tcgetpgrp(STDIN_FILENO);
  if (group <= 0 || ::kill(-group, signal) != 0) ::raise(signal);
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
