#pragma once

namespace morvantic {

// Installs the program's signal handlers, before the terminal is set up (so that the
// terminal library keeps its hands off them). SIGINT, SIGTERM and SIGHUP only record the
// signal in pendingSignal (interrupt.h); they are installed without SA_RESTART, so that a
// blocking call returns early and the caller checks for the interrupt. SIGWINCH records that
// the terminal's size changed. SIGPIPE is ignored: a broken pipe is a failing write.
void installSignalHandlers();

// A descriptor that becomes readable whenever one of the handlers above has run, so that a
// wait in poll() cannot miss a signal that came just before it.
int signalWakeDescriptor();
// Empties it again.
void drainSignalWake();

// Whether the terminal's size changed since the last call.
bool takeResize();

}  // namespace morvantic
