#pragma once

#include <atomic>

namespace morvantic {

// A terminating signal (SIGINT, SIGTERM, SIGHUP) is not a failure: it ends the run through
// endProgram with no message and the status 128 + signal. The handler only records the
// signal; the places that can wait or run long (key waits, frame presentation, blocking
// reads and writes) call checkInterrupt, which unwinds to the main sequence.
struct Interrupted {
  int signal;
};

inline std::atomic<int> pendingSignal{0};

inline void checkInterrupt() {
  if (int signal = pendingSignal.load(std::memory_order_relaxed); signal != 0)
    throw Interrupted{signal};
}

}  // namespace morvantic
