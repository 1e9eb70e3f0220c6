#pragma once

#include <string_view>

#include "platform/core/before_wait.h"

namespace morvantic {

// Writes all the bytes to the descriptor, in as many writes as it takes: 0, or the errno of the
// write that failed. The one rule for a write cut short by a signal (EINTR): it goes on, unless
// a signal that ends the run is pending (interrupt.h); then it gives EINTR, and the caller ends
// the run or, where nothing more can be said, gives up on the rest.
int writeAll(int descriptor, std::string_view bytes) noexcept;

// The same for a descriptor whose writes may wait on something outside the program (a pipe, a
// fifo, a device): each write is waited for (waits.h), with the hook run before it, and is at
// most PIPE_BUF bytes, which a pipe that poll() calls writable takes without blocking. A signal
// that ends the run and comes meanwhile gives EINTR.
int writeAll(int descriptor, std::string_view bytes, const BeforeWait& beforeWait);

}  // namespace morvantic
