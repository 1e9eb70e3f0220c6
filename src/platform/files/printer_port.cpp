#include "platform/files/printer_port.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/core/failure.h"
#include "platform/core/interrupt.h"
#include "platform/core/waits.h"
#include "platform/core/write_all.h"

extern char** environ;

namespace morvantic {

namespace {

// The spooler starts with the default signal dispositions and an empty mask, whatever the
// program itself ignores (SIGPIPE, SIGXFSZ, SIGTTIN, SIGTTOU) or blocks.
struct SpawnAttributes {
  posix_spawnattr_t value;
  SpawnAttributes() {
    posix_spawnattr_init(&value);
    sigset_t reset, none;
    sigemptyset(&reset);
    for (int signal :
         {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD, SIGXFSZ, SIGTTIN, SIGTTOU})
      sigaddset(&reset, signal);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&value, &reset);
    posix_spawnattr_setsigmask(&value, &none);
    posix_spawnattr_setflags(&value, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
};

// The spooler reads the pipe; what it says goes to /dev/null, so that its job number and its
// complaints never land on the program's screen.
struct SpawnActions {
  posix_spawn_file_actions_t value;
  explicit SpawnActions(int readEnd) {
    posix_spawn_file_actions_init(&value);
    posix_spawn_file_actions_adddup2(&value, readEnd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&value, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&value, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&value); }
};

}  // namespace

PrinterPort::PrinterPort(BeforeWait beforeWait) : beforeWait_(std::move(beforeWait)) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) fail(FailureCode::TooManyFiles);
  SpawnActions actions(ends[0]);
  SpawnAttributes attributes;
  char name[] = "lp";
  char* arguments[] = {name, nullptr};
  pid_t child = -1;
  const int spawned =
      posix_spawnp(&child, "lp", &actions.value, &attributes.value, arguments, environ);
  ::close(ends[0]);
  if (spawned != 0) {
    // No spooler: the printer is not ready, which its first write reports.
    ::close(ends[1]);
    return;
  }
  pipe_ = ends[1];
  spooler_ = child;
}

PrinterPort::~PrinterPort() {
  closeQuietly();
}

void PrinterPort::write(std::string_view bytes) {
  if (spooler_ < 0) fail(FailureCode::DeviceTimeout);
  const int error = writeAll(pipe_, bytes, beforeWait_);
  if (error == EINTR) checkInterrupt();
  if (error != 0) fail(FailureCode::DeviceFault);  // EPIPE: the spooler has gone
}

bool PrinterPort::finish() {
  if (spooler_ < 0) return true;
  ::close(pipe_);
  pipe_ = -1;
  const pid_t spooler = spooler_;
  spooler_ = -1;
  int status = 0;
  // A signal that ends the run ends the wait too; the spooler then ends on its own, unreaped.
  const pid_t reaped =
      callUnpolled(beforeWait_, [spooler, &status] { return ::waitpid(spooler, &status, 0); });
  if (reaped < 0 && errno == EINTR) checkInterrupt();
  return reaped > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PrinterPort::close() {
  if (!finish()) fail(FailureCode::DeviceFault);
}

void PrinterPort::closeQuietly() noexcept {
  try {
    finish();
  } catch (...) {
  }
}

}  // namespace morvantic
