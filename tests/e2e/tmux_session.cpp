/*
 * Starts a program in a detached tmux server and reads back what its terminal shows, its modes and
 * its exit status. The constructor builds a shell script and starts it in the pane; the script
 * leaves small files in root_, and most state queries just look at those files, while the screen
 * is read through tmux. A capture goes line by line through parseLine, where Attributes turns the
 * colour sequences into cells. The waiting methods poll. hangUp must ask for process ids while the
 * server still answers, then kills the server, waits for the program and ends the shell last; the
 * destructor runs it before deleting root_.
 */
#include "e2e/tmux_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "e2e/harness_support.h"
#include "platform/core/code_page_437.h"
#include "platform/terminal/terminal_colours.h"

namespace morvantic::e2e {

// The stat text reads like "812 (name) S 1 ...", and the name may itself hold spaces or brackets,
// so the search is for the last ')'. The state letter stands two characters after it; Z marks a
// process that has ended but is not reaped. Text without a ')' counts as not running.
bool processRunning(int pid) {
  if (pid <= 0) return false;
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t afterName = stat.rfind(')');
  return afterName != std::string::npos && afterName + 2 < stat.size() &&
         stat[afterName + 2] != 'Z';
}

namespace {

// Waits up to three seconds for the process to end; true when it did.
bool endsByItself(int pid) {
  for (int waited = 0; processRunning(pid) && waited < 300; ++waited)
    std::this_thread::sleep_for(10ms);
  // Asked afresh, because the loop can also end by its count: a process that ended during the last
  // sleep still counts as ended.
  return !processRunning(pid);
}

// Gives the process its three seconds first and only then kills it; it does not wait again after
// the SIGKILL.
void waitUntilEnded(int pid) {
  if (!endsByItself(pid)) ::kill(pid, SIGKILL);
}

// The command line's first word, as /proc gives it.
std::string commandOf(int pid) {
  // The arguments in cmdline are separated by NUL bytes, so the text before the first one is the
  // name the process was started under. Callers compare it with options_.program or "sleep".
  const std::string commandLine = readFile("/proc/" + std::to_string(pid) + "/cmdline");
  return commandLine.substr(0, commandLine.find('\0'));
}

// The colours tmux reports, in the terminal's numbering, and what they mean for a cell.
struct Attributes {
  // -1 is the default colour, 0-7 the plain colours and 8-15 the bright ones; the 38;5 and 48;5
  // forms can store higher palette numbers.
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;

  // Takes the numbers between "ESC[" and "m" and applies them from left to right, so later ones
  // win. "1;33;44" sets bold, foreground 3 and background 4; "0" in front of them would first drop
  // what earlier sequences set.
  void apply(std::string_view parameters) {
    std::vector<int> numbers;
    std::size_t start = 0;
    // The <= lets empty parameters through once: the bare sequence "ESC[m" yields one empty
    // number, which atoi reads as 0, the reset. A trailing ';' yields a 0 in the same way.
    while (start <= parameters.size()) {
      std::size_t end = parameters.find(';', start);
      if (end == std::string_view::npos) end = parameters.size();
      numbers.push_back(std::atoi(std::string(parameters.substr(start, end - start)).c_str()));
      start = end + 1;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const int n = numbers[i];
      if (n == 0)
        *this = Attributes{};
      else if (n == 1)
        bold = true;
      else if (n == 22)
        bold = false;
      else if (n == 5)
        blink = true;
      else if (n == 25)
        blink = false;
      else if (n >= 30 && n <= 37)
        foreground = n - 30;
      else if (n == 39)
        foreground = -1;
      else if (n >= 40 && n <= 47)
        background = n - 40;
      else if (n == 49)
        background = -1;
      else if (n >= 90 && n <= 97)
        foreground = n - 90 + 8;
      else if (n >= 100 && n <= 107)
        background = n - 100 + 8;
      else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
        (n == 38 ? foreground : background) = numbers[i + 2];
        // Steps over the parameters just used. Otherwise "38;5;1" would go on to read 5 as blink
        // and 1 as bold.
        i += 2;
      } else if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
        // A direct red-green-blue colour has no number here, so its four parameters are skipped
        // and the colour stays as it was.
        i += 4;
      }
    }
  }

  ScreenCell cell(std::uint8_t character) const {
    ScreenCell cell;
    cell.character = character;
    if (foreground >= 0) {
      // Bold brightens only the eight plain colours: 3 with bold becomes 11, while 11 stays 11.
      // The background is never brightened.
      const int shown = foreground < 8 && bold ? foreground + 8 : foreground;
      // The sixteen basic colours are translated into the program's numbering; higher palette
      // numbers pass through unchanged.
      cell.foreground = shown < 16 ? terminalColourOf(shown) : shown;
    }
    if (background >= 0)
      cell.background = background < 16 ? terminalColourOf(background) : background;
    cell.blink = blink;
    return cell;
  }
};

// One UTF-8 character from the front of the text; a broken one reads as U+FFFD.
char32_t takeCharacter(std::string_view& text) {
  // The text must not be empty. At least one byte is removed on each call, which is what lets the
  // loop in parseLine end.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A character cut off by the end of the text gives up only its lead byte, which then reads as
  // broken.
  if (length > text.size()) length = 1;
  // Keeps the payload bits of the lead byte. For E2 94 80 the length is 3 and the mask 0x0F,
  // leaving 2; the two following bytes add six bits each, giving 0x94 and then U+2500.
  char32_t character = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) character = (character << 6) | (text[i] & 0x3F);
  text.remove_prefix(length);
  return length == 1 && lead >= 0x80 ? U'\uFFFD' : character;
}

// Turns one captured line into exactly the given number of cells. The attributes are passed by
// reference because a colour set on one row stays in force on the next until a sequence changes
// it.
std::vector<ScreenCell> parseLine(std::string_view line, Attributes& attributes, int columns) {
  std::vector<ScreenCell> cells;
  while (!line.empty()) {
    if (line[0] == '\x1b' && line.size() > 1 && line[1] == '[') {
      // An escape sequence runs to its first byte in the range 0x40-0x7E. Those ending in 'm'
      // change the attributes, others are dropped, and none takes up a cell.
      std::size_t end = 2;
      while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
      if (end < line.size() && line[end] == 'm') attributes.apply(line.substr(2, end - 2));
      // The minimum covers a sequence that the line's end cuts off, where end + 1 would reach past
      // the text.
      line.remove_prefix(std::min(end + 1, line.size()));
      continue;
    }
    const char32_t character = takeCharacter(line);
    cells.push_back(attributes.cell(cp437FromUnicode(character).value_or('?')));
  }
  while (static_cast<int>(cells.size()) < columns) cells.push_back(attributes.cell(' '));
  // The padding above has made the row at least wide enough, so this can only cut off a surplus.
  cells.resize(static_cast<std::size_t>(columns));
  return cells;
}

// The process id keeps test programs running side by side apart, and the counter keeps the
// sessions within one of them apart.
std::string uniqueSocketName() {
  static std::atomic<int> counter{0};
  return "morvantic-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

std::vector<int> processesOfSession(int session) {
  std::vector<int> found;
  if (session <= 0) return found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // /proc also holds entries that are not processes; only names made of digits are process ids.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::atoi(name.c_str());
    if (!processRunning(pid)) continue;
    // After the name: state, parent, process group, session.
    const std::string stat = readFile(entry.path() / "stat");
    const std::size_t afterName = stat.rfind(')');
    // The process may have gone since the check above, leaving nothing to read.
    if (afterName == std::string::npos) continue;
    std::istringstream fields(stat.substr(afterName + 1));
    std::string state;
    int parent = 0, group = 0, sessionId = 0;
    if (fields >> state >> parent >> group >> sessionId && sessionId == session)
      found.push_back(pid);
  }
  return found;
}

// Both ends are included, and 0 for the last column stands for the full width. The range is not
// checked against the screen, so callers must stay within it.
std::string PaneScreen::rowText(int row, int first, int last) const {
  if (last == 0) last = columns;
  std::string text;
  for (int column = first; column <= last; ++column)
    text += static_cast<char>(at(row, column).character);
  return text;
}

int PaneScreen::lastNonBlankRow() const {
  for (int row = rows; row >= 1; --row)
    if (rowText(row).find_first_not_of(' ') != std::string::npos) return row;
  return 0;
}

std::string PaneScreen::dump() const {
  std::string text = "cursor at row " + std::to_string(cursorRow) + ", column " +
                     std::to_string(cursorColumn) + (cursorVisible ? ", visible" : ", hidden") +
                     "\n";
  for (int row = 1; row <= rows; ++row) {
    // Pads one-digit row numbers so that the left edges line up up to row 99.
    text += (row < 10 ? " " : "") + std::to_string(row) + "|";
    for (int column = 1; column <= columns; ++column)
      text += cp437ToUtf8(at(row, column).character);
    text += "|\n";
  }
  return text;
}

TmuxSession::TmuxSession(SessionOptions options)
    : options_(std::move(options)), socket_(uniqueSocketName()) {
  // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
  // folder name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "morvantic-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder");
  root_ = pattern;
  work_ = root_ / "work";
  std::filesystem::create_directory(work_);

  // env -i starts from an empty environment, so settings of the machine running the tests do not
  // reach the program. No term leaves TERM out altogether, while an empty one gives TERM='', which
  // is a different case for the program.
  std::string program = "env -i" +
                        (options_.term ? " TERM=" + shellQuoted(*options_.term) : std::string()) +
                        " LANG=" + shellQuoted(options_.lang) +
                        " PATH=/usr/local/bin:/usr/bin:/bin HOME=" + shellQuoted(work_.string());
  for (const std::string& setting : options_.environment) program += " " + shellQuoted(setting);
  // The redirection goes in unquoted, because the shell has to read its < and > as operators.
  program += " " + shellQuoted(options_.program) + " " + options_.redirection;
  // With job control, a program that stops stays stopped until the test calls for fg.
  const std::string stopped = shellQuoted((root_ / "stopped").string());
  const std::string resume = shellQuoted((root_ / "resume").string());
  // The shell reports a stopped job as 128 plus the signal number, so 147-150 are the stop signals
  // 19-22; Ctrl-Z gives 148. The modes are written before "stopped" appears, so a test that sees
  // the stop can read them. Both marker files go before fg, so that a second stop waits for a new
  // "resume".
  const std::string run =
      options_.jobControl
          ? "set -m\n" + program +
                "\n"
                "status=$?\n"
                "while [ $status -ge 147 ] && [ $status -le 150 ]; do\n"
                "  stty -a > " +
                shellQuoted((root_ / "modes-stopped").string()) + " 2>&1\n  touch " + stopped +
                "\n"
                "  while [ ! -e " +
                resume + " ]; do sleep 0.02; done\n  rm -f " + stopped + " " + resume +
                "\n"
                "  fg > /dev/null\n"
                "  status=$?\n"
                "done\n"
          : program + "\nstatus=$?\n";
  // Trapping the signals with an empty action keeps the shell alive, while programs it starts get
  // the default handling back, which ignoring them would not give. The status comes last and is
  // moved into place whole: whoever reads it finds a complete number, with modes-after and the
  // prompt already written. exec keeps the shell's process id for the sleep.
  const std::string script =
      "trap : INT TERM HUP QUIT\n"
      "stty -a > " +
      shellQuoted((root_ / "modes-before").string()) + " 2>&1\n" + options_.shellSetup + "\n" +
      "cd " + shellQuoted(work_.string()) + " || exit 99\n" + run + "stty -a > " +
      shellQuoted((root_ / "modes-after").string()) + " 2>&1\n" +
      "printf '$ '\n"
      "echo $status > " +
      shellQuoted((root_ / "status.new").string()) + "\n" + "mv " +
      shellQuoted((root_ / "status.new").string()) + " " +
      shellQuoted((root_ / "status").string()) + "\n" +
      // The shell stays, as a person's would, so that the terminal keeps the state the program
      // left (a dead pane shows no cursor).
      "exec sleep 86400\n";

  // The pane starts with a placeholder, so that every option (and the output log) is in
  // place before the program's first byte.
  std::vector<std::string> arguments = {"start-server",
                                        ";",
                                        "set-option",
                                        "-g",
                                        "remain-on-exit",
                                        "on",
                                        ";",
                                        "set-option",
                                        "-g",
                                        "remain-on-exit-format",
                                        "",
                                        ";",
                                        "set-option",
                                        "-g",
                                        "default-shell",
                                        "/bin/sh",
                                        ";",
                                        "set-option",
                                        "-s",
                                        "escape-time",
                                        "0",
                                        ";",
                                        "set-option",
                                        "-gw",
                                        "scroll-on-clear",
                                        options_.historyOnClear ? "on" : "off",
                                        ";",
                                        "new-session",
                                        "-d",
                                        "-s",
                                        "main",
                                        "-x",
                                        std::to_string(options_.columns),
                                        "-y",
                                        std::to_string(options_.rows),
                                        "exec cat",
                                        ";"};
  // A ";" on its own separates tmux commands, so this one runs in the same call, after new-session
  // and before respawn-pane.
  if (options_.recordOutput)
    arguments.insert(arguments.end(),
                     {"pipe-pane", "-O", "-t", "main",
                      "exec cat > " + shellQuoted((root_ / "output").string()), ";"});
  arguments.insert(arguments.end(), {"respawn-pane", "-k", "-t", "main", script});
  int status = 0;
  tmux(arguments, &status);
  serverRunning_ = true;
  if (status != 0) throw std::runtime_error("tmux did not start the session");
  // Read only after respawn-pane, which replaced the placeholder process. This process leads the
  // pane's session, so its id also serves as the session id in endShell.
  shellPid_ = std::atoi(format("#{pane_pid}").c_str());
}

// hangUp does nothing if a test has already called it. The error_code form of remove_all reports
// failure without throwing out of the destructor.
TmuxSession::~TmuxSession() {
  hangUp();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void TmuxSession::hangUp(bool passSigHupOn) {
  if (!serverRunning_) return;
  // Both ids are fetched first, since nothing can be asked of tmux after kill-server.
  const int pid = programPid();
  const int server = std::atoi(format("#{pid}").c_str());
  tmux({"kill-server"});
  serverRunning_ = false;
  if (passSigHupOn && pid > 0) ::kill(pid, SIGHUP);
  waitUntilEnded(server);
  // The program must end by itself once its terminal is gone.
  if (pid > 0 && !endsByItself(pid)) {
    ADD_FAILURE() << "the program outlived its terminal";
    ::kill(pid, SIGKILL);
  }
  // Comes after the program has been dealt with, because endShell reports whatever is still
  // running in the session.
  endShell();
}

// The shell outlives the terminal: it records the program's status and then stands in for a
// person's shell with a long sleep, which no hang-up reaches any more. It is ended here, once
// it has got there; anything else left in the pane's session outlived it, which is a fault.
void TmuxSession::endShell() {
  if (shellPid_ <= 0) return;
  for (int waited = 0; waited < 300 && processRunning(shellPid_) && commandOf(shellPid_) != "sleep";
       ++waited)
    std::this_thread::sleep_for(10ms);
  ::kill(shellPid_, SIGKILL);
  // The shell has to be gone before the scan below, or it would be listed as a leftover of its own
  // session.
  waitUntilEnded(shellPid_);
  for (const int left : processesOfSession(shellPid_)) {
    ADD_FAILURE() << "process " << left << " (" << commandOf(left)
                  << ") outlived the session that started it";
    ::kill(left, SIGKILL);
  }
  shellPid_ = 0;
}

std::string TmuxSession::tmux(const std::vector<std::string>& arguments, int* status) const {
  // The socket name keeps this server apart from any other, and /dev/null as the configuration
  // keeps a user's own tmux settings out. -u makes tmux use UTF-8, which takeCharacter expects.
  std::vector<std::string> all = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::string output;
  const int exitStatus = runCommand(all, &output);
  if (status) *status = exitStatus;
  return output;
}

void TmuxSession::sendKeys(std::initializer_list<std::string_view> keys) const {
  std::vector<std::string> arguments = {"send-keys", "-t", "main"};
  for (std::string_view key : keys) arguments.emplace_back(key);
  tmux(arguments);
}

void TmuxSession::sendText(std::string_view text) const {
  // With -l the text is not looked up as key names: "Enter" arrives as five letters.
  tmux({"send-keys", "-t", "main", "-l", std::string(text)});
}

void TmuxSession::sendBytes(std::string_view bytes) const {
  std::vector<std::string> arguments = {"send-keys", "-t", "main", "-H"};
  for (const char byte : bytes) {
    char hex[3];
    // Without the cast a byte such as 0xE4 could be sign-extended to ffffffe4 and be cut to "ff".
    // The sequence ESC [ A becomes "1b", "5b", "41".
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
    arguments.emplace_back(hex);
  }
  tmux(arguments);
}

std::string TmuxSession::format(std::string_view text) const {
  std::string value = tmux({"display-message", "-p", "-t", "main", std::string(text)});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

PaneScreen TmuxSession::capture() const {
  PaneScreen screen;
  std::istringstream geometry(
      format("#{pane_width} #{pane_height} #{cursor_x} #{cursor_y} #{cursor_flag}"));
  int flag = 0;
  geometry >> screen.columns >> screen.rows >> screen.cursorColumn >> screen.cursorRow >> flag;
  // tmux counts the cursor from 0 and PaneScreen from 1: cursor_x 30 becomes column 31.
  ++screen.cursorColumn;
  ++screen.cursorRow;
  screen.cursorVisible = flag == 1;
  // -e keeps the colour sequences for parseLine, and -N keeps trailing spaces, whose background
  // may matter.
  const std::string text = tmux({"capture-pane", "-p", "-e", "-N", "-t", "main"});
  Attributes attributes;
  std::size_t start = 0;
  // Goes by the pane's height, not by the lines received: a row missing from the text is filled
  // with blanks. The check on start matters because start can lie one past the end, where substr
  // would throw.
  for (int row = 0; row < screen.rows; ++row) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line =
        start < text.size() ? std::string_view(text).substr(start, end - start) : "";
    screen.cells.push_back(parseLine(line, attributes, screen.columns));
    start = end + 1;
  }
  return screen;
}

std::string TmuxSession::history() const {
  // Starts at the oldest line kept and stops at -1, the line just above the visible screen, whose
  // first line is 0.
  return tmux({"capture-pane", "-p", "-S", "-", "-E", "-1", "-t", "main"});
}

bool TmuxSession::waitFor(const std::function<bool(const PaneScreen&)>& predicate,
                          std::chrono::milliseconds deadline) const {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    // Looks before checking the time, so even a deadline of zero gets one capture.
    if (predicate(capture())) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
}

std::optional<int> TmuxSession::exitStatus() const {
  // The shell leaves the status in a file as its last step. tmux's own #{pane_dead_status}
  // stays empty now and then (3.3a), so it is only the second source.
  std::istringstream recorded(readFile(root_ / "status"));
  int status = -1;
  // The file outlives the server, so this also answers after hangUp.
  if (recorded >> status) return status;
  std::istringstream fields(format("#{pane_dead} #{pane_dead_status}"));
  int dead = 0;
  // While the pane lives, the text is "0" with no second number, the read fails and there is no
  // status yet.
  if (!(fields >> dead >> status) || dead != 1) return std::nullopt;
  return status;
}

std::optional<int> TmuxSession::waitForExit(std::chrono::milliseconds deadline) const {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (auto status = exitStatus()) return status;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

int TmuxSession::programPid() const {
  if (!serverRunning_) return 0;
  const std::string shell = format("#{pane_pid}");
  if (shell.empty()) return 0;
  // Lists the direct children of the shell. env replaces itself with the program under the same
  // id, so the program is found here, but only once that has happened; the shell's other helpers,
  // such as stty, do not match by name.
  std::istringstream children(readFile("/proc/" + shell + "/task/" + shell + "/children"));
  int pid = 0;
  while (children >> pid)
    if (commandOf(pid) == options_.program) return pid;
  return 0;
}

bool TmuxSession::stopped() const {
  return std::filesystem::exists(root_ / "stopped");
}

void TmuxSession::bringToForeground() const {
  // An empty file is the whole signal. The shell looks for it every 0.02 seconds, so stopped() can
  // stay true for a moment after this call.
  std::ofstream(root_ / "resume").close();
}

std::string TmuxSession::modesStopped() const {
  // Each stop overwrites the file, so this gives the modes at the latest one.
  return readFile(root_ / "modes-stopped");
}

std::string TmuxSession::modesBefore() const {
  return readFile(root_ / "modes-before");
}
std::string TmuxSession::modesAfter() const {
  return readFile(root_ / "modes-after");
}
std::string TmuxSession::output() const {
  // The log takes in everything written to the pane, so the shell's "$ " follows the program's own
  // bytes.
  return readFile(root_ / "output");
}

bool TmuxSession::bellRang() const {
  return format("#{window_bell_flag}") == "1";
}

void TmuxSession::resize(int columns, int rows) const {
  tmux({"resize-window", "-t", "main", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::writeToTerminal(std::string_view bytes) const {
  // Bytes written to the pane's tty reach tmux just as the program's own output does, so they
  // change the screen without the program knowing. The stream is flushed when it closes at the end
  // of the method.
  std::ofstream terminal(format("#{pane_tty}"), std::ios::binary | std::ios::app);
  terminal << bytes;
}

}  // namespace morvantic::e2e
