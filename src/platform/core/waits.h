#pragma once

#include <cerrno>

#include "platform/core/before_wait.h"
#include "platform/core/interrupt.h"

namespace morvantic {

// Every wait on something outside the program is written so that a signal that comes at any
// moment ends it, however close to the wait it lands: a signal that ends the run (the
// interrupt flag) ends the wait, and any other (a resize, a stop, a key on the terminal) makes
// the hook run again before the wait goes on. A signal already pending when a wait begins (a
// file closed after an interrupt) does not end it; only one that comes during it does.
//
// A wait that poll() can serve (a read or a write) waits in poll() on the descriptor and, beside
// it, on the wake descriptor that the signal handlers make readable. A call that poll() cannot
// serve (the open of a fifo, the wait for a child) is marked as under way from before its hook
// on, and a handler that runs meanwhile has the host kick it with a signal until it returns.

// The signal handlers of the host hand their wake descriptor over here at start-up; -1 (the
// default) where no handlers are installed, and no signal can be lost (the companions).
void setSignalWakeDescriptor(int descriptor) noexcept;

// The number of the call that cannot be polled under way now, 0 when there is none. Read by the
// signal handlers, so that they kick that call (and only that one) until it has returned.
unsigned unpolledCallUnderWay() noexcept;

// Waits until the descriptor is ready for the events (POLLIN or POLLOUT), or has hung up or
// failed, so that the read or write that follows does not block; the hook runs first, and
// again after a signal that lets the wait go on. False when a signal that ends the run came.
// A signal that the hook raises itself ends the run there (runBeforeWait).
bool awaitDescriptor(int descriptor, short events, const BeforeWait& beforeWait);

// Marks a call that cannot be polled as under way, for the signal handlers.
class UnpolledCall {
 public:
  UnpolledCall() noexcept;
  ~UnpolledCall();
  UnpolledCall(const UnpolledCall&) = delete;
  UnpolledCall& operator=(const UnpolledCall&) = delete;
};

// Makes a call that may wait and cannot be polled (its result is -1 with errno on failure), with
// the hook run before it. It is made again after a signal that lets the wait go on; after a
// signal that ends the run it gives -1 with errno EINTR.
template <typename Call>
auto callUnpolled(const BeforeWait& beforeWait, Call call) -> decltype(call()) {
  for (;;) {
    const UnpolledCall underWay;
    const int before = pendingSignal.load(std::memory_order_relaxed);
    runBeforeWait(beforeWait);
    if (before == 0 && pendingSignal.load(std::memory_order_relaxed) != 0) {
      errno = EINTR;
      return -1;
    }
    const auto result = call();
    if (result >= 0 || errno != EINTR || pendingSignal.load(std::memory_order_relaxed) != 0)
      return result;
  }
}

}  // namespace morvantic
