#include "platform/core/waits.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>

namespace morvantic {

namespace {

std::atomic<int> wakeDescriptor{-1};
std::atomic<unsigned> callUnderWay{0};
std::atomic<unsigned> lastCall{0};

// Empties the wake descriptor; the wait that follows acts on whatever woke it (the hook).
void drainWake() {
  const int descriptor = wakeDescriptor.load(std::memory_order_relaxed);
  if (descriptor < 0) return;
  char bytes[64];
  while (::read(descriptor, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

void setSignalWakeDescriptor(int descriptor) noexcept {
  wakeDescriptor.store(descriptor);
}

unsigned unpolledCallUnderWay() noexcept {
  return callUnderWay.load();
}

UnpolledCall::UnpolledCall() noexcept {
  unsigned number = lastCall.fetch_add(1) + 1;
  if (number == 0) number = lastCall.fetch_add(1) + 1;  // 0 stands for none
  callUnderWay.store(number);
}

UnpolledCall::~UnpolledCall() {
  callUnderWay.store(0);
}

bool awaitDescriptor(int descriptor, short events, const BeforeWait& beforeWait) {
  const int before = pendingSignal.load(std::memory_order_relaxed);
  for (;;) {
    // The wake descriptor is emptied before the hook, so that a signal the hook does not see
    // leaves it readable for the poll below.
    drainWake();
    runBeforeWait(beforeWait);
    if (before == 0 && pendingSignal.load(std::memory_order_relaxed) != 0) return false;
    const int wake = wakeDescriptor.load(std::memory_order_relaxed);
    pollfd fds[2] = {{descriptor, events, 0}, {wake, POLLIN, 0}};
    const int ready = ::poll(fds, wake >= 0 ? 2 : 1, -1);
    if (ready > 0 && fds[0].revents != 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the read or write tells what is wrong
    if (pendingSignal.load(std::memory_order_relaxed) != 0) return false;
  }
}

}  // namespace morvantic
