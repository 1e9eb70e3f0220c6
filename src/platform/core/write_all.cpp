#include "platform/core/write_all.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/interrupt.h"
#include "platform/core/waits.h"

namespace morvantic {

namespace {

// Gives 0 when the write may go on, or the errno that ends it.
int afterFailedWrite() noexcept {
  if (errno != EINTR) return errno;
  return pendingSignal.load(std::memory_order_relaxed) != 0 ? EINTR : 0;
}

}  // namespace

int writeAll(int descriptor, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(descriptor, bytes.data(), bytes.size());
    if (wrote >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    } else if (const int error = afterFailedWrite(); error != 0) {
      return error;
    }
  }
  return 0;
}

int writeAll(int descriptor, std::string_view bytes, const BeforeWait& beforeWait) {
  while (!bytes.empty()) {
    if (!awaitDescriptor(descriptor, POLLOUT, beforeWait)) return EINTR;
    const std::size_t size = std::min<std::size_t>(bytes.size(), PIPE_BUF);
    const ssize_t wrote = ::write(descriptor, bytes.data(), size);
    if (wrote >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    } else if (const int error = afterFailedWrite(); error != 0) {
      return error;
    }
  }
  return 0;
}

}  // namespace morvantic
