#pragma once

namespace morvantic {

// Installs the program's signal handlers, before the terminal is set up (so that the
// terminal library keeps its hands off them). None of them does more than record the signal
// and wake a wait; all are installed without SA_RESTART, so that a blocking call returns early
// and its caller acts on what came.
//
// - SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1 and SIGUSR2 end the run as an interrupt
//   (pendingSignal, interrupt.h): the report keeps what was written, the status is 128 + n.
// - SIGTSTP (Ctrl-Z) asks the terminal to give itself back and stop; SIGCONT says the program
//   runs again after a stop, so the terminal is taken over and repainted.
// - SIGWINCH records that the terminal's size changed.
// - SIGURG records that bytes came from the terminal, while they are watched for (below).
// - SIGPIPE is ignored: a broken pipe is a failing write. SIGXFSZ is ignored: a file that
//   reaches the size limit fails its write (EFBIG), which is a full disk. SIGTTIN and SIGTTOU
//   are ignored; the terminal waits until it is in the foreground before it takes it over.
void installSignalHandlers();

// Every handler above also makes the wake descriptor readable, which the waits of the other
// layers poll beside their file (platform/core/waits.h), and kicks a call that poll() cannot
// serve while one is under way: a timer sends SIGRTMIN, whose handler does nothing else, until
// that call has returned.

// A descriptor that becomes readable whenever one of the handlers above has run, so that a
// wait in poll() cannot miss a signal that came just before it.
int signalWakeDescriptor();
// Empties it again.
void drainSignalWake();

// Whether the terminal's size changed since the last call.
bool takeResize();
// Whether Ctrl-Z (SIGTSTP) came since the last call.
bool takeSuspend();
// Whether the program was continued after a stop since the last call.
bool takeContinue();

// While watched, bytes that arrive from the terminal on standard input cut short whatever call
// the program waits in (it returns EINTR, as it does for a signal) and are recorded, so that a
// key that stands for a signal is acted on as soon as it comes, as the signal itself would be.
// Nothing changes for the shell's use of the terminal: the watch is on a descriptor of its own.
void watchTerminalInput(bool on);
// Whether bytes came from the terminal since the last call, while watched.
bool takeTerminalInput();

// Sends the signal to the terminal's foreground process group, as the terminal driver does
// for its interrupt, quit and suspend characters.
void signalForeground(int signal);

// Stops the program as SIGTSTP would, until it is continued (by the shell's fg or bg). False
// when it was not stopped at all, as a process group that no shell looks after is not.
bool stopProgram();
// Whether the program's process group owns the terminal on standard input.
bool inForeground();

}  // namespace morvantic
