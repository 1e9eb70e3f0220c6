#pragma once

#include <functional>

#include "platform/core/interrupt.h"

namespace morvantic {

// What the program does before a system call that may wait on something outside it: opening
// a file (a fifo waits for its other end), reading a listing that is not a regular file,
// writing to a device, a fifo or the spooler's pipe, waiting for the spooler to end. The real
// program shows the screen's latest frame there, so that the screen never lags behind the run
// while it waits. It must not throw; empty, it does nothing.
using BeforeWait = std::function<void()>;

// Runs the hook before a call that may wait. A signal that the hook itself raises (for a key
// that stands for Ctrl-C) ends the run there, as the signal would have cut the call short; one
// that was already pending when the hook ran (a file closed after an interrupt) does not.
inline void runBeforeWait(const BeforeWait& beforeWait) {
  if (!beforeWait) return;
  const int pending = pendingSignal.load(std::memory_order_relaxed);
  beforeWait();
  if (pendingSignal.load(std::memory_order_relaxed) != pending) checkInterrupt();
}

}  // namespace morvantic
