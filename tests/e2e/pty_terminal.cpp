/*
 * Runs the program under a shell on a pseudo terminal of 25 rows by 80 columns and plays the part
 * of xterm, st or another emulator towards it. A reader thread takes the program's output, gathers
 * escape sequences from it, records the modes they set and writes replies to its questions back
 * through the same terminal. That thread and the test share the recorded state under one mutex.
 * The shell and the test signal each other through small files in a temporary folder: a stop, a
 * resume and the exit status. Waits for a stop or an exit also want the output drained, so that
 * the modes read afterwards are up to date.
 */
#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "e2e/harness_support.h"

namespace morvantic::e2e {

namespace {

// An empty field counts as 0, so "1;;3" gives 1, 0, 3, while an empty text gives no numbers at
// all. Callers tell a missing parameter from a zero by the size.
std::vector<int> numbersOf(std::string_view text) {
  std::vector<int> numbers;
  if (text.empty()) return numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(';', start);
    numbers.push_back(std::atoi(std::string(text.substr(start, end - start)).c_str()));
    if (end == std::string_view::npos) return numbers;
    start = end + 1;
  }
}

// The condition is tried before the clock is read, so even a deadline of zero gets one check.
template <typename Predicate>
bool waitUntil(Predicate holds, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

}  // namespace

void PrintTo(const TerminalModes& modes, std::ostream* out) {
  // The binding names each member of the struct, so a member added there stops this from compiling
  // until it is printed too.
  const auto& [alternateScreen, keyboardStack, modifyOtherKeys, applicationKeypad, cursorStyle,
               privateModes] = modes;
  std::ostream& text = *out;
  text << (alternateScreen ? "alternate screen" : "main screen") << ", cursor style " << cursorStyle
       << ", keyboard stacks [";
  for (int screen = 0; screen < 2; ++screen) {
    for (int flags : keyboardStack[screen]) text << " " << flags;
    text << (screen == 0 ? " |" : " ]");
  }
  text << ", modifyOtherKeys " << modifyOtherKeys << ", keypad "
       << (applicationKeypad ? "application" : "normal") << ", modes";
  for (const auto& [mode, set] : privateModes) text << " " << mode << (set ? "h" : "l");
}

PtyTerminal::PtyTerminal(PtyOptions options) : options_(options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "morvantic-pty-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  root_ = pattern;
  work_ = root_ / "work";
  std::filesystem::create_directory(work_);
  // With an emulator other than xterm the user's modifyOtherKeys setting has no effect and the
  // mode starts at 0.
  initial_.modifyOtherKeys = options_.emulator == Emulator::Xterm ? options_.userOtherKeys : 0;
  initial_.cursorStyle = options_.userCursorStyle;
  modes_ = initial_;

  const std::string root = shellQuoted(root_.string());
  // The traps keep the shell alive through the terminal's signals, yet are reset in the program,
  // which an ignored signal would not be. With set -m the program is a job that can stop and be
  // continued by fg. A status of 147 to 150 is 128 plus a stop signal, as 148 for SIGTSTP (20).
  // Both marker files go before fg, so that the next stop is marked afresh. The exit status is
  // renamed into place, so that a reader cannot find it half written.
  const std::string script =
      "trap : INT TERM HUP QUIT\nset -m\ncd " + shellQuoted(work_.string()) +
      " || exit 99\n"
      "env -i TERM=xterm-256color LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin HOME=" +
      shellQuoted(work_.string()) + " " + shellQuoted(MORVANTIC_BINARY) +
      "\nstatus=$?\n"
      "while [ $status -ge 147 ] && [ $status -le 150 ]; do\n"
      "  touch " +
      root +
      "/stopped\n"
      "  while [ ! -e " +
      root +
      "/resume ]; do sleep 0.02; done\n"
      "  rm -f " +
      root + "/stopped " + root +
      "/resume\n"
      "  fg > /dev/null\n  status=$?\ndone\n"
      "echo $status > " +
      root + "/status.new && mv " + root + "/status.new " + root + "/status\n";
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("no pseudo terminal");
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  shell_ = ::fork();
  // A new session with the slave as its controlling terminal is what gives the shell job control
  // and lets typed control keys raise signals.
  if (shell_ == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave, fd);
    // A slave that is itself one of the three standard descriptors has to stay open.
    if (slave > STDERR_FILENO) ::close(slave);
    ::close(master_);
    ::execv("/bin/sh", const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(slave);
  reader_ = std::thread([this] { readTerminal(); });
}

PtyTerminal::~PtyTerminal() {
  // The program is found through the shell's list of children, so it has to be looked up and
  // killed before the shell is gone.
  if (const int pid = programPid(); pid > 0) ::kill(pid, SIGKILL);
  ::kill(shell_, SIGKILL);
  ::waitpid(shell_, nullptr, 0);
  ::close(master_);  // ends the reader, whose read fails from now on
  // The reader uses this object's members, so it has to end before they are destroyed.
  reader_.join();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// The bytes are read and taken under the lock, so that a check that finds nothing left to read
// under it (drained) knows every byte the program sent to be taken.
void PtyTerminal::readTerminal() {
  char buffer[4096];
  for (;;) {
    // The wait is outside the lock; otherwise a silent program would block every check that needs
    // the mutex.
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    std::lock_guard lock(mutex_);
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count > 0) {
      take(std::string_view(buffer, static_cast<std::size_t>(count)));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      return;  // every end of the terminal's other side is closed
    }
  }
}

bool PtyTerminal::drained() const {
  std::lock_guard lock(mutex_);
  int unread = 0;
  // A terminal that can no longer be asked counts as drained, so that waits do not run to their
  // deadline for it.
  return ::ioctl(master_, FIONREAD, &unread) != 0 || unread == 0;
}

// Takes no lock, since the reader calls it through answer() while holding the mutex. A short write
// is continued; a failed one drops the rest.
void PtyTerminal::type(std::string_view bytes) const {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0 && errno != EINTR) return;
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
  }
}

void PtyTerminal::answer(const std::string& bytes) {
  type(bytes);
}

// Text is of no interest; escape sequences are gathered until they are whole. The lock is held.
void PtyTerminal::take(std::string_view bytes) {
  for (const char c : bytes) {
    // The unfinished sequence is a member, so one split between two reads is put together here.
    if (sequence_.empty()) {
      if (c == '\x1b') sequence_ = c;
      continue;
    }
    sequence_ += c;
    const char kind = sequence_[1];
    if (sequence_.size() == 2) {
      if (kind == '=' || kind == '>') modes_.applicationKeypad = kind == '=';
      // Most sequences of this kind end at their second byte. Those begun by one of ()*+#% take
      // one byte more, as in ESC ( B, and are dropped by the last branch.
      if (kind != '[' && kind != ']' && kind != 'P' &&
          std::string_view("()*+#%").find(kind) == std::string::npos)
        sequence_.clear();
    } else if (kind == '[' && c >= 0x40 && c <= 0x7E) {
      // Cuts off ESC, [ and the final byte: ESC [ 2 SP q leaves "2 ", split into the parameter "2"
      // and the intermediate " ".
      const std::string_view body = std::string_view(sequence_).substr(2, sequence_.size() - 3);
      std::size_t parameters = 0;
      while (parameters < body.size() && body[parameters] >= 0x30 && body[parameters] <= 0x3F)
        ++parameters;
      controlSequence(body.substr(0, parameters), body.substr(parameters), c);
      sequence_.clear();
    } else if (kind == 'P' && c == '\\' && sequence_[sequence_.size() - 2] == '\x1b') {
      settingRequest(std::string_view(sequence_).substr(2, sequence_.size() - 4));
      sequence_.clear();
    } else if (kind == ']' ? c == '\a' || (c == '\\' && sequence_[sequence_.size() - 2] == '\x1b')
                           : kind != '[' && kind != 'P') {
      sequence_.clear();
    }
  }
}

void PtyTerminal::controlSequence(std::string_view parameters, std::string_view intermediates,
                                  char final) {
  const char marker =
      !parameters.empty() && parameters[0] >= '<' && parameters[0] <= '?' ? parameters[0] : 0;
  // The marker is cut off first, as "?25" would otherwise be read as 0.
  const std::vector<int> numbers = numbersOf(parameters.substr(marker != 0 ? 1 : 0));
  const int first = numbers.empty() ? 0 : numbers[0];
  const bool xterm = options_.emulator == Emulator::Xterm;
  const bool st = options_.emulator == Emulator::St;
  if (intermediates == " " && final == 'q') {
    modes_.cursorStyle = first;
  } else if (st && (((final == 'm' || final == 'u') && marker != 0) || intermediates == "$")) {
    // Stands before the general branches, so that st notes these questions and leaves them
    // unanswered.
    unknown_.push_back("\x1b[" + std::string(parameters) + std::string(intermediates) + final);
  } else if (st && final == 'c' && marker == 0 && first == 0 && intermediates.empty()) {
    answer("\x1b[?6c");
  } else if (marker == '?' && intermediates.empty() && (final == 'h' || final == 'l')) {
    for (const int mode : numbers) {
      // Modes not already in the map are ignored, but the three alternate screen modes are
      // followed below in any case.
      if (modes_.privateModes.count(mode) != 0) modes_.privateModes[mode] = final == 'h';
      if (mode == 47 || mode == 1047 || mode == 1049) modes_.alternateScreen = final == 'h';
    }
  } else if (final == 'u' && intermediates.empty() && !xterm && marker != 0) {
    keyboardSequence(marker, first);
  } else if (final == 'm' && xterm && marker == '?' && first == 4) {
    answer("\x1b[>4;" + std::to_string(modes_.modifyOtherKeys) + "m");
  } else if (final == 'm' && xterm && marker == '>' && first == 4) {
    // "4;2" sets level 2; a bare "4" goes back to the user's own setting.
    modes_.modifyOtherKeys = numbers.size() > 1 ? numbers[1] : options_.userOtherKeys;
  } else if (final == 'p' && intermediates == "$" && marker == '?') {
    const auto known = modes_.privateModes.find(first);
    // Emulators other than xterm report modes from 1034 up as unknown (0), though their state is
    // still recorded. A reported mode gives 1 for set, 2 for reset.
    const bool reported = known != modes_.privateModes.end() && (xterm || first < 1034);
    answer("\x1b[?" + std::to_string(first) + ";" + (reported ? (known->second ? "1" : "2") : "0") +
           "$y");
  } else if (final == 'c' && marker == 0 && first == 0 && intermediates.empty()) {
    answer("\x1b[?62;22c");
  } else if (final == 'n' && marker == 0 && first == 6) {
    // A fixed position, since no cursor is followed here.
    answer("\x1b[1;1R");
  }
}

// A request of a setting (DECRQSS): the cursor's style is reported, other settings are not
// known. st takes the request for a string of its own.
void PtyTerminal::settingRequest(std::string_view request) {
  if (options_.emulator == Emulator::St) {
    unknown_.push_back("\x1bP" + std::string(request) + "\x1b\\");
  } else if (request == "$q q") {
    answer("\x1bP1$r" + std::to_string(modes_.cursorStyle) + " q\x1b\\");
  } else {
    answer("\x1bP0$r\x1b\\");
  }
}

std::vector<std::string> PtyTerminal::unknownQuestions() const {
  std::lock_guard lock(mutex_);
  return unknown_;
}

// kitty's keyboard protocol: each screen has a stack of flags; "?" asks for the flags in force.
void PtyTerminal::keyboardSequence(char marker, int number) {
  // Flags pushed on the alternate screen leave the main screen's stack as it was.
  std::vector<int>& stack = modes_.keyboardStack[modes_.alternateScreen ? 1 : 0];
  if (marker == '?') {
    answer("\x1b[?" + std::to_string(stack.empty() ? 0 : stack.back()) + "u");
  } else if (marker == '>') {
    stack.push_back(number);
  } else if (marker == '<') {
    // A missing or zero count pops one entry, and a count beyond the depth just empties the stack.
    for (int popped = 0; popped < std::max(number, 1) && !stack.empty(); ++popped) stack.pop_back();
  }
}

TerminalModes PtyTerminal::modes() const {
  std::lock_guard lock(mutex_);
  return modes_;
}

bool PtyTerminal::waitForModes(const std::function<bool(const TerminalModes&)>& predicate,
                               std::chrono::milliseconds deadline) const {
  // The predicate gets a copy and runs without the lock, so it may call the other checks.
  return waitUntil([&] { return predicate(modes()); }, deadline);
}

int PtyTerminal::programPid() const {
  const std::string shell = std::to_string(shell_);
  std::istringstream children(readFile("/proc/" + shell + "/task/" + shell + "/children"));
  for (int pid = 0; children >> pid;) {
    const std::string command = readFile("/proc/" + std::to_string(pid) + "/cmdline");
    // The command line's parts are separated by NUL, and the first is compared. Until the shell's
    // child has become the program there is no match, and the result is 0.
    if (command.substr(0, command.find('\0')) == MORVANTIC_BINARY) return pid;
  }
  return 0;
}

bool PtyTerminal::waitUntilStopped(std::chrono::milliseconds deadline) const {
  return waitUntil([this] { return std::filesystem::exists(root_ / "stopped") && drained(); },
                   deadline);
}

void PtyTerminal::bringToForeground() const {
  // The file's existence is the whole message; the shell looks for it every 20 ms.
  std::ofstream(root_ / "resume").close();
}

std::optional<int> PtyTerminal::waitForExit(std::chrono::milliseconds deadline) const {
  std::optional<int> status;
  waitUntil(
      [&] {
        std::istringstream recorded(readFile(root_ / "status"));
        int value = -1;
        // A status once read is kept, so it is returned even if the output is not drained by the
        // deadline. Without a status file the result is empty.
        if (recorded >> value) status = value;
        return status.has_value() && drained();
      },
      deadline);
  return status;
}

}  // namespace morvantic::e2e
