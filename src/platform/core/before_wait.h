#pragma once

#include <functional>

namespace morvantic {

// What the program does before a system call that may wait on something outside it: opening
// a file (a fifo waits for its other end), reading a listing that is not a regular file,
// writing to a device, a fifo or the spooler's pipe, waiting for the spooler to end. The real
// program shows the screen's latest frame there, so that the screen never lags behind the run
// while it waits. It must not throw; empty, it does nothing.
using BeforeWait = std::function<void()>;

}  // namespace morvantic
