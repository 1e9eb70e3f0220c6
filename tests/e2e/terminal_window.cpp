#include "e2e/terminal_window.h"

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
  const std::vector<char*> argv = argumentArray(command);
  std::vector<std::string> settings = environmentWith(environment);
  const std::vector<char*> envp = argumentArray(settings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  // Other descriptors of the test are opened close-on-exec; this one is passed on.
  if (keep >= 0) ::fcntl(keep, F_SETFD, 0);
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

void stop(int pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// Each emulator as a user starts it, 80 x 25 in the top left corner, with its own terminal
// type: the program it is, the class its window has, the pixels around its cells, the option
// that has it log what the program writes (none: it keeps no log), and the options that make
// its window just its cells.
struct EmulatorKind {
  const char* program;
  const char* term;
  const char* windowClass;
  int border;
  const char* logOption;
  std::vector<std::string> options;
};

const EmulatorKind& kindOf(WindowEmulator emulator) {
  static const EmulatorKind kXterm{
      "xterm", "xterm", "xterm",
      0,       "-lf",   {"-u8", "-geometry", "80x25+0+0", "-b", "0", "-w", "0", "-l"}};
  // st's border of 2 pixels is built in.
  static const EmulatorKind kSt{"st", "st-256color", "st-256color", 2, "-o", {"-g", "80x25+0+0"}};
  static const EmulatorKind kUrxvt{
      "urxvt", "rxvt-unicode-256color",
      "URxvt", 0,
      nullptr, {"-geometry", "80x25+0+0", "-b", "0", "-w", "0", "+sb"}};
  switch (emulator) {
    case WindowEmulator::St:
      return kSt;
    case WindowEmulator::Urxvt:
      return kUrxvt;
    case WindowEmulator::Xterm:
      break;
  }
  return kXterm;
}

}  // namespace

TerminalWindow::TerminalWindow(WindowOptions options) {
  const EmulatorKind& kind = kindOf(options.emulator);
  for (const char* tool : {"Xvfb", kind.program, "xdotool", "xwd"})
    if (findOnPath(tool).empty()) {
      unavailable_ =
          std::string("no ") + kind.program + " window for the test: " + tool + " is not installed";
      return;
    }
  border_ = kind.border;
  std::string pattern = (std::filesystem::temp_directory_path() / "morvantic-x-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    unavailable_ = "no temporary folder";
    return;
  }
  root_ = pattern;
  work_ = root_ / "work";
  std::filesystem::create_directory(work_);
  if (kind.logOption) log_ = root_ / "log";

  int displayPipe[2];
  if (::pipe2(displayPipe, O_CLOEXEC) != 0) {
    unavailable_ = "no pipe";
    return;
  }
  server_ = start({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0",
                   "1024x768x24", "-nolisten", "tcp"},
                  {}, displayPipe[1]);
  ::close(displayPipe[1]);
  const std::string number = server_ > 0 ? displayNumberFrom(displayPipe[0]) : "";
  ::close(displayPipe[0]);
  if (number.empty()) {
    unavailable_ = "Xvfb cannot start a display here";
    return;
  }
  display_ = "DISPLAY=:" + number;

  const std::string root = shellQuoted(root_.string());
  const std::string wait =
      options.startWhenTold ? "printf '$ '\nwhile [ ! -e " + root + "/go ]; do sleep 0.02; done\n"
                            : "";
  const std::string script =
      wait + "cd " + shellQuoted(work_.string()) + " || exit 99\nenv -i TERM=" + kind.term +
      " LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin HOME=" + shellQuoted(work_.string()) + " " +
      shellQuoted(MORVANTIC_BINARY) + "\necho $? > " + root + "/status.new && mv " + root +
      "/status.new " + root +
      "/status\n"
      "printf '$ '\nexec sleep 86400\n";
  std::vector<std::string> command = {kind.program};
  command.insert(command.end(), kind.options.begin(), kind.options.end());
  if (kind.logOption) command.insert(command.end(), {kind.logOption, log_.string()});
  command.insert(command.end(), options.emulatorOptions.begin(), options.emulatorOptions.end());
  command.insert(command.end(), {"-e", "/bin/sh", "-c", script});
  // UTF-8 whatever the test's own locale, as the program's is.
  emulator_ = start(command, {display_, "LC_ALL=C.UTF-8"});
  // The window takes the keys once it is mapped and has the input focus.
  const auto until = std::chrono::steady_clock::now() + kStartDeadline;
  std::string found;
  while (window_.empty() && std::chrono::steady_clock::now() < until) {
    if (int status = 0; ::waitpid(emulator_, &status, WNOHANG) == emulator_) {
      emulator_ = 0;
      unavailable_ = std::string(kind.program) + " ended before it opened its window, status " +
                     std::to_string(status);
      return;
    }
    found.clear();
    if (xdotool({"search", "--onlyvisible", "--class", kind.windowClass}, &found) &&
        xdotool({"windowfocus", "--sync", found.substr(0, found.find('\n'))}))
      window_ = found.substr(0, found.find('\n'));
    else
      std::this_thread::sleep_for(20ms);
  }
  if (window_.empty()) {
    // Which step never came tells a slow machine from a window that cannot take the focus.
    const std::string program = kind.program;
    unavailable_ = found.empty() ? program + " did not open its window"
                                 : program + "'s window " + found.substr(0, found.find('\n')) +
                                       " never took the input focus";
    return;
  }
  if (log_.empty()) return;
  while (!std::filesystem::exists(log_) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(20ms);
  if (!std::filesystem::exists(log_))
    unavailable_ = std::string(kind.program) + " keeps no log of the program's output";
}

TerminalWindow::~TerminalWindow() {
  stop(emulator_);
  stop(server_);
  std::error_code ignored;
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

bool TerminalWindow::xdotool(const std::vector<std::string>& arguments, std::string* output) const {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runCommand(command, output, {display_}) == 0;
}

void TerminalWindow::type(std::string_view text) const {
  xdotool({"type", "--delay", "40", "--", std::string(text)});
}

void TerminalWindow::startProgram() const {
  std::ofstream(root_ / "go").close();
}

void TerminalWindow::press(std::string_view keys) const {
  // Keys named together go in one burst, without the pause between them.
  std::vector<std::string> arguments = {"key", "--delay", keys.find(' ') == keys.npos ? "40" : "0"};
  std::istringstream names{std::string(keys)};
  for (std::string name; names >> name;) arguments.push_back(name);
  xdotool(arguments);
}

bool TerminalWindow::waitForOutput(std::string_view bytes,
                                   std::chrono::milliseconds deadline) const {
  if (log_.empty()) return false;
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (readFile(log_).find(bytes) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::optional<int> TerminalWindow::waitForExit(std::chrono::milliseconds deadline) const {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    std::istringstream recorded(readFile(root_ / "status"));
    if (int status = -1; recorded >> status) return status;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

std::optional<Image> TerminalWindow::screenshot() const {
  std::string file;
  if (runCommand({"xwd", "-silent", "-id", window_}, &file, {display_}) != 0) return std::nullopt;
  return readXwd(file);
}

std::optional<Image> TerminalWindow::waitForScreen(
    const std::function<bool(const Image&)>& predicate, std::chrono::milliseconds deadline) const {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    std::optional<Image> image = screenshot();
    if (image && predicate(*image)) return image;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
}

std::vector<std::uint32_t> TerminalWindow::cell(const Image& image, int row, int column) const {
  const int width = (image.width - 2 * border_) / 80;
  const int height = (image.height - 2 * border_) / 25;
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.push_back(
          image.at(border_ + (column - 1) * width + x, border_ + (row - 1) * height + y));
  return pixels;
}

std::uint32_t TerminalWindow::cellBackground(const Image& image, int row, int column) const {
  return cell(image, row, column).front();
}

}  // namespace morvantic::e2e
