/*
 * Runs the program under test in an xterm on a private X server and lets a test send it keys and
 * look at the result. The constructor goes step by step through the tools, a temporary folder,
 * Xvfb, xterm and the input focus; the first step that fails leaves its reason in unavailable_ and
 * ends the set-up. After that, keys go in through xdotool, while output and exit status come back
 * through two files in root_ that the waiting methods poll. The destructor stops both processes
 * and then removes the folder.
 */
#include "e2e/xterm_window.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/harness_support.h"
#include "support/host_tools.h"

namespace morvantic::e2e {

namespace {

// Starts the program with its standard files on /dev/null and the settings added to the
// test's environment; `keep` stays open in it. The process id, or 0.
int start(std::vector<std::string> command, const std::vector<std::string>& environment,
          int keep = -1) {
  // The char* arrays own no strings, so the vectors they are made from are named variables that
  // live until the spawn is done.
  const std::vector<char*> argv = argumentArray(command);
  std::vector<std::string> settings = environmentWith(environment);
  const std::vector<char*> envp = argumentArray(settings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  // Other descriptors of the test are opened close-on-exec; this one is passed on.
  if (keep >= 0) ::fcntl(keep, F_SETFD, 0);
  // posix_spawnp returns an error number instead of setting errno, and looks the program up on
  // PATH. A failure becomes 0, which stop() ignores.
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : 0;
}

// How long the server, the window and its log may take to appear on a machine busy with the
// other tests; each wait ends as soon as what it waits for is there.
constexpr std::chrono::milliseconds kStartDeadline{60'000};

// The display number Xvfb writes once it is ready to take clients, or empty.
std::string displayNumberFrom(int fd) {
  // Read byte by byte up to the newline, so "99\n" gives "99". The deadline starts anew for each
  // byte. End of file before the newline gives an empty result.
  std::string number;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(kStartDeadline.count())) <= 0) return {};
    char c = 0;
    if (::read(fd, &c, 1) != 1) return {};
    if (c == '\n') return number;
    number += c;
  }
}

// The guard matters because kill() with 0 signals the test's whole process group and with -1 every
// process it may signal. The waitpid blocks until the process has gone and reaps it.
void stop(int pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace

XtermWindow::XtermWindow(std::vector<std::string> xtermOptions) {
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd"})
    if (findOnPath(tool).empty()) {
      unavailable_ = std::string("no X display for the test: ") + tool + " is not installed";
      return;
    }
  // mkdtemp replaces the X's in place, so the pattern must be a writable string. root_ is set only
  // once the folder exists, which is what the destructor goes by.
  std::string pattern = (std::filesystem::temp_directory_path() / "morvantic-x-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    unavailable_ = "no temporary folder";
    return;
  }
  root_ = pattern;
  work_ = root_ / "work";
  std::filesystem::create_directory(work_);

  int displayPipe[2];
  if (::pipe2(displayPipe, O_CLOEXEC) != 0) {
    unavailable_ = "no pipe";
    return;
  }
  // With -displayfd the server picks a free display itself and writes its number to the
  // descriptor, so tests running side by side do not collide.
  server_ = start({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0",
                   "1024x768x24", "-nolisten", "tcp"},
                  {}, displayPipe[1]);
  ::close(displayPipe[1]);
  // The test's own copy of the write end is closed by now; if Xvfb dies, the read sees end of file
  // at once instead of waiting out the deadline.
  const std::string number = server_ > 0 ? displayNumberFrom(displayPipe[0]) : "";
  ::close(displayPipe[0]);
  if (number.empty()) {
    unavailable_ = "Xvfb cannot start a display here";
    return;
  }
  display_ = "DISPLAY=:" + number;

  const std::string root = shellQuoted(root_.string());
  // The status is written under another name and then renamed, so a reader finds either no status
  // file or a complete one. The final sleep replaces the shell and keeps the window open.
  const std::string script =
      "cd " + shellQuoted(work_.string()) +
      " || exit 99\n"
      "env -i TERM=xterm LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin HOME=" +
      shellQuoted(work_.string()) + " " + shellQuoted(MORVANTIC_BINARY) + "\necho $? > " + root +
      "/status.new && mv " + root + "/status.new " + root +
      "/status\n"
      "printf '$ '\nexec sleep 86400\n";
  // UTF-8 whatever the test's own locale, as the program's is.
  std::vector<std::string> command = {"xterm",
                                      "-u8",
                                      "-geometry",
                                      "80x25+0+0",
                                      "-b",
                                      "0",
                                      "-w",
                                      "0",
                                      "-l",
                                      "-lf",
                                      (root_ / "log").string()};
  command.insert(command.end(), xtermOptions.begin(), xtermOptions.end());
  // -e has to come last, since xterm takes everything after it as the command to run.
  command.insert(command.end(), {"-e", "/bin/sh", "-c", script});
  xterm_ = start(command, {display_, "LC_ALL=C.UTF-8"});
  // The window takes the keys once it is mapped and has the input focus.
  const auto until = std::chrono::steady_clock::now() + kStartDeadline;
  std::string found;
  while (window_.empty() && std::chrono::steady_clock::now() < until) {
    // Once xterm is reaped here its id may be reused, so it is zeroed to keep the destructor from
    // signalling a stranger. The message carries the raw wait status: exit code 1 reads as 256.
    if (int status = 0; ::waitpid(xterm_, &status, WNOHANG) == xterm_) {
      xterm_ = 0;
      unavailable_ = "xterm ended before it opened its window, status " + std::to_string(status);
      return;
    }
    found.clear();
    // The search prints one window id per line and the first is used. window_ is set only after
    // the focus call succeeds, so a non-empty window_ ends the loop with a window ready for keys.
    if (xdotool({"search", "--onlyvisible", "--class", "xterm"}, &found) &&
        xdotool({"windowfocus", "--sync", found.substr(0, found.find('\n'))}))
      window_ = found.substr(0, found.find('\n'));
    else
      std::this_thread::sleep_for(20ms);
  }
  if (window_.empty()) {
    // Which step never came tells a slow machine from a window that cannot take the focus.
    unavailable_ = found.empty() ? "xterm did not open its window"
                                 : "xterm's window " + found.substr(0, found.find('\n')) +
                                       " never took the input focus";
    return;
  }
  while (!std::filesystem::exists(root_ / "log") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(20ms);
  if (!std::filesystem::exists(root_ / "log"))
    unavailable_ = "xterm keeps no log of the program's output (its -l option)";
}

XtermWindow::~XtermWindow() {
  // xterm goes before the server it is a client of, and the folder last, since xterm logs into it.
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  stop(xterm_);
  stop(server_);
  std::error_code ignored;
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

bool XtermWindow::xdotool(const std::vector<std::string>& arguments, std::string* output) const {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runCommand(command, output, {display_}) == 0;
}

void XtermWindow::type(std::string_view text) const {
  // The "--" ends the options, so text that begins with a dash is still typed.
  xdotool({"type", "--delay", "40", "--", std::string(text)});
}

void XtermWindow::press(std::string_view key) const {
  xdotool({"key", "--delay", "40", std::string(key)});
}

bool XtermWindow::waitForOutput(std::string_view bytes, std::chrono::milliseconds deadline) const {
  const auto until = std::chrono::steady_clock::now() + deadline;
  // The whole log is searched on each try, so bytes written before the call count as well.
  while (readFile(root_ / "log").find(bytes) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::optional<int> XtermWindow::waitForExit(std::chrono::milliseconds deadline) const {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    // This is the program's status as the shell saw it, with xterm still running; death by signal
    // 11 reads as 139. Until a number can be read, the loop goes on.
    std::istringstream recorded(readFile(root_ / "status"));
    if (int status = -1; recorded >> status) return status;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

std::optional<Image> XtermWindow::screenshot() const {
  std::string file;
  if (runCommand({"xwd", "-silent", "-id", window_}, &file, {display_}) != 0) return std::nullopt;
  return readXwd(file);
}

}  // namespace morvantic::e2e
