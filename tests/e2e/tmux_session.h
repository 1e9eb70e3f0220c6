#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvantic::e2e {

using namespace std::chrono_literals;

// One cell of the terminal as tmux holds it, in the program's own terms.
struct ScreenCell {
  std::uint8_t character = ' ';  // code page 437; a glyph code page 437 lacks reads as '?'
  int foreground = -1;           // the program's colour number 0-15; -1 the terminal's default
  int background = -1;           // likewise, 0-7
  bool blink = false;
  bool operator==(const ScreenCell&) const = default;
};

// What the pane shows, read back cell by cell. Rows and columns are 1-based. Bold text counts
// as bright, as the program shows bright colours on a terminal of eight colours.
struct PaneScreen {
  int columns = 0;
  int rows = 0;
  std::vector<std::vector<ScreenCell>> cells;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = false;

  const ScreenCell& at(int row, int column) const { return cells[row - 1][column - 1]; }
  // The code page 437 characters of a row, or of columns first..last of it.
  std::string rowText(int row, int first = 1, int last = 0) const;
  // The last row holding anything but blanks; 0 for an empty screen.
  int lastNonBlankRow() const;
  // The screen as readable text, for failure messages.
  std::string dump() const;
};

// Whether the process runs; one that has ended but is not yet reaped counts as ended.
bool processRunning(int pid);
// The processes still running in the given session.
std::vector<int> processesOfSession(int session);

struct SessionOptions {
  int columns = 80;
  int rows = 25;
  std::optional<std::string> term = "tmux-256color";  // none: TERM is not set
  std::string lang = "C.UTF-8";
  std::vector<std::string> environment = {};  // more "NAME=value" settings for the program
  std::string program = MORVANTIC_BINARY;
  std::string redirection = {};  // of the program's standard files, such as "< /dev/null"
  bool recordOutput = false;     // keep every byte the program writes, for output()
  // A command the shell runs before the program, such as "ulimit -f 8".
  std::string shellSetup = {};
  // The shell runs the program as a job of its own: Ctrl-Z stops it, and the shell brings it
  // back with fg when the test says so (stopped(), bringToForeground()).
  bool jobControl = false;
  // tmux copies a screen that is cleared whole into its history; xterm and kitty do not.
  bool historyOnClear = true;
};

// The program running in a terminal of its own: a tmux server on its own socket, a detached
// session of the given size, a fresh temporary folder as the working directory. The program
// runs under a small shell that records the terminal's modes before and after it and then
// writes "$ " where a shell's prompt would come, and then stays. The destructor ends the server
// and every process of the session, and fails the test when any of them (but the shell) had
// to be ended by force.
class TmuxSession {
 public:
  explicit TmuxSession(SessionOptions options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The program's working directory, empty at the start.
  const std::filesystem::path& folder() const { return work_; }

  // Keys by their tmux names: "F10", "BTab", "Tab", "Enter", "IC", "DC", "BSpace", "Left",
  // "C-c", "Escape" ... Several given together are sent in one go.
  void sendKeys(std::initializer_list<std::string_view> keys) const;
  // Text typed as it stands.
  void sendText(std::string_view text) const;
  // Bytes passed to the program as they stand, in one go, as a terminal sends a key's sequence.
  void sendBytes(std::string_view bytes) const;

  PaneScreen capture() const;
  // The text of the lines that scrolled up out of the pane into its history, oldest first.
  std::string history() const;
  // Captures every 20 ms until the predicate holds (true) or the deadline passes (false).
  bool waitFor(const std::function<bool(const PaneScreen&)>& predicate,
               std::chrono::milliseconds deadline = 10s) const;

  // The exit status, once the program and its shell have ended.
  std::optional<int> exitStatus() const;
  std::optional<int> waitForExit(std::chrono::milliseconds deadline = 10s) const;

  // The process id of the program while it runs, 0 otherwise.
  int programPid() const;
  // The output of "stty -a" in the pane just before the program started and just after it
  // ended (empty until then).
  std::string modesBefore() const;
  std::string modesAfter() const;
  // With jobControl: whether the program is stopped, its shell waiting; the terminal's modes
  // then; and fg for it.
  bool stopped() const;
  std::string modesStopped() const;
  void bringToForeground() const;
  // Every byte the program wrote (with recordOutput).
  std::string output() const;
  // Whether the terminal's bell rang since the session started.
  bool bellRang() const;

  void resize(int columns, int rows) const;
  // Bytes written to the pane's terminal from outside the program, as a terminal that
  // rewraps its rows on a resize changes what they show behind the program's back.
  void writeToTerminal(std::string_view bytes) const;
  // Ends the terminal under the program, as closing its window does. An interactive shell
  // then passes SIGHUP on to the program it runs; the harness's own shell does not, unless
  // asked to.
  void hangUp(bool passSigHupOn = false);
  // The process id of the pane's shell, the leader of the pane's session (0 once ended).
  int shellPid() const { return shellPid_; }
  // A tmux format (such as "#{cursor_x}") evaluated for the pane.
  std::string format(std::string_view text) const;

 private:
  std::string tmux(const std::vector<std::string>& arguments, int* status = nullptr) const;
  void endShell();

  SessionOptions options_;
  std::string socket_;
  std::filesystem::path root_;
  std::filesystem::path work_;
  bool serverRunning_ = false;
  int shellPid_ = 0;
};

}  // namespace morvantic::e2e
