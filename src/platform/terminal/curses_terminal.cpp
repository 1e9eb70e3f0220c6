#include "platform/terminal/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console/keys.h"
#include "platform/core/code_page_437.h"
#include "platform/core/write_all.h"
#include "platform/host/signals.h"
#include "platform/terminal/screen_printout.h"
#include "platform/terminal/size_notice.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminfo.h"

namespace morvantic {

namespace {

// How long the terminal's answers may take, at most, when the terminal is given back before
// they all came (they would reach the shell as typed text). Every terminal answers at once;
// this is for slow links.
constexpr int kAnswerWaitMs = 500;

// DECSCUSR's steady block, the cursor of a terminal as it starts in most of them.
constexpr char kSteadyBlock[] = "\x1b[2 q";

constexpr int kMinimumColumns = 80;
constexpr int kMinimumRows = 24;

CursesTerminal* active = nullptr;

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Terminals that take "Esc [ n SP q" for the cursor's shape, though their descriptions may
// not say so. Others ignore the sequence, but it is not sent to them.
bool takesCursorStyle(const char* term) {
  for (const char* family :
       {"xterm", "tmux", "screen", "rxvt", "alacritty", "foot", "kitty", "wezterm", "vte", "gnome",
        "konsole", "st-", "contour", "mlterm", "mintty"})
    if (startsWith(term, family)) return true;
  return false;
}

void addTerminfoKeys(KeyDecoder& decoder) {
  const struct {
    const char* name;
    const std::string& key;
  } keys[] = {
      {"kcuu1", Key::Up},   {"kcud1", Key::Down},   {"kcub1", Key::Left},    {"kcuf1", Key::Right},
      {"khome", Key::Home}, {"kend", Key::End},     {"kich1", Key::Insert},  {"kdch1", Key::Delete},
      {"kpp", Key::PageUp}, {"knp", Key::PageDown}, {"kcbt", Key::ShiftTab}, {"kent", Key::Enter},
  };
  for (const auto& entry : keys)
    if (const char* bytes = terminfoString(entry.name)) decoder.addSequence(bytes, entry.key);
  for (int number = 1; number <= 10; ++number) {
    const std::string name = "kf" + std::to_string(number);
    if (const char* bytes = terminfoString(name.c_str()))
      decoder.addSequence(bytes, Key::extended(58 + number));
  }
}

}  // namespace

std::string unusableTerminalReason() {
  const bool input = isatty(STDIN_FILENO) != 0;
  const bool output = isatty(STDOUT_FILENO) != 0;
  if (!input && !output) return "needs a terminal: its standard input and output are not terminals";
  if (!input) return "needs a terminal: its standard input is not one";
  if (!output) return "needs a terminal: its standard output is not one";
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
      (size.ws_col < kMinimumColumns || size.ws_row < kMinimumRows))
    return "needs a terminal of at least 80 columns and 24 rows (this one has " +
           std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row) + ")";
  const char* term = std::getenv("TERM");
  if (term == nullptr) return "needs the terminal type in TERM, which is not set";
  if (*term == '\0') return "needs the terminal type in TERM, which is empty";
  const std::string type = std::string("the terminal type \"") + term + "\"";
  switch (terminalTypeLack()) {
    case TerminalTypeLack::Description:
      return "does not know " + type + ": it has no terminfo entry";
    case TerminalTypeLack::CursorAddressing:
      return "cannot draw its screen on " + type + ": it cannot place the cursor";
    case TerminalTypeLack::ClearScreen:
      return "cannot draw its screen on " + type + ": it cannot clear the screen";
    case TerminalTypeLack::Nothing:
      break;
  }
  return {};
}

CursesTerminal::CursesTerminal() {
  // Started in the background, the program waits to be brought to the foreground before it
  // takes the terminal over, as a program the terminal stops would.
  while (!inForeground() && stopProgram()) {
  }
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // The size comes from the terminal itself, not from LINES and COLUMNS a shell may have left.
  use_tioctl(TRUE);
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    std::fputs("morvantic: cannot set up the terminal\n", stderr);
    std::exit(1);
  }
  open_ = true;
  active = this;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  // Ctrl-S and Ctrl-Q are keys like any other, not flow control. Input keeps all eight bits
  // (UTF-8); this is done here rather than through the library's meta(), which would also
  // switch on the terminal's meta mode (xterm's 1034) and never switch it back.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ISTRIP);
    modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  def_prog_mode();

  if (has_colors()) {
    start_color();
    colours_ = true;
    sixteenColours_ = COLORS >= 16;
  }
  const char* term = std::getenv("TERM");
  if (terminfoString("Ss") != nullptr)
    shapeStyle_ = ShapeStyle::Terminfo;
  else if (term && startsWith(term, "linux"))
    shapeStyle_ = ShapeStyle::LinuxConsole;
  else if (term && takesCursorStyle(term))
    shapeStyle_ = ShapeStyle::Decscusr;
  // The Linux console takes some of the questions for settings of its own (the colours of
  // the mouse pointer); it has none of the modes.
  asksKeyboard_ = term == nullptr || !startsWith(term, "linux");
  questionsDue_ = asksKeyboard_;
  addTerminfoKeys(input_.decoder());
}

CursesTerminal::~CursesTerminal() {
  shutDown();
}

void CursesTerminal::shutDownActive() noexcept {
  if (active) active->shutDown();
}

void CursesTerminal::writeOut(const std::string& bytes) noexcept {
  // A terminal that is gone has nothing more to show.
  (void)writeAll(STDOUT_FILENO, bytes);
}

void CursesTerminal::shutDown() noexcept {
  if (!open_) return;
  open_ = false;
  if (active == this) active = nullptr;
  leaveTerminal();
  // Leaving the full-screen mode wiped what was drawn; the last frame is shown again on the
  // normal screen, where it stays, the shell's lines scrolled up into the history above it.
  if (havePresented_) {
    const int shellRows = shellRowsInUse();
    const PrintoutStyle style{utf8_, sixteenColours_, std::min(COLS, kScreenColumns)};
    writeOut(scrollIntoHistory(shellRows, LINES) + screenPrintout(last_, style));
  }
}

// The rows the shell's lines take on the normal screen: up to the row of the cursor, where
// leaving the full-screen mode put it back, as the terminal reports it; the whole screen where
// no report comes. The terminal is quiet meanwhile, so that the report is not echoed.
int CursesTerminal::shellRowsInUse() noexcept {
  termios shell{};
  const bool haveModes = tcgetattr(STDIN_FILENO, &shell) == 0;
  if (haveModes) {
    termios quiet = shell;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  writeOut("\x1b[6n");
  const int row = input_.awaitCursorRow(kAnswerWaitMs);
  if (haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &shell);
  return row > 0 ? row : LINES;
}

// Asks the terminal what keyboard modes it has, once the screen the program draws on is up
// (kitty keeps the modes of each screen apart); the answers set them (onReport).
void CursesTerminal::askKeyboardModes() {
  if (!questionsDue_) return;
  questionsDue_ = false;
  askedAt_ = std::chrono::steady_clock::now();
  writeOut(modes_.questions());
}

// The terminal is asked for its cursor's style before the program sets one, so the shape
// waits for the answers, or for the time they may take at most where some never come.
bool CursesTerminal::shapeMaySet() const {
  return !modes_.awaitingAnswers() ||
         std::chrono::steady_clock::now() - askedAt_ > std::chrono::milliseconds(kAnswerWaitMs);
}

void CursesTerminal::showShape() {
  if (cursorVisibility_ != 1 || !shapeMaySet()) return;
  const Shape wanted = last_.cursor.firstLine >= 5 ? Shape::Underline : Shape::Block;
  if (wanted != shape_) sendShape(wanted);
}

void CursesTerminal::onReport(const TerminalReport& report) {
  writeOut(modes_.answer(report));
  if (open_ && havePresented_) showShape();
  input_.decoder().setKittyKeys(modes_.kittyKeys());
  // kitty sends Ctrl-C, Ctrl-\ and Ctrl-Z as keys: they are watched for while the program
  // waits on anything, as the terminal's signals would end any wait.
  watchTerminalInput(modes_.kittyKeys());
}

// The keyboard modes as the terminal had them, before the program leaves its screen. Answers
// still to come are awaited first, so that none reaches the shell.
void CursesTerminal::giveKeyboardBack() noexcept {
  modes_.askNoFurther();
  if (modes_.awaitingAnswers())
    input_.waitUntil([this] { return !modes_.awaitingAnswers(); }, kAnswerWaitMs);
  writeOut(modes_.undo());
  input_.decoder().setKittyKeys(false);
  watchTerminalInput(false);
}

// The terminal's own modes, its normal screen, its cursor visible in its own shape.
void CursesTerminal::leaveTerminal() noexcept {
  giveKeyboardBack();
  curs_set(1);
  endwin();
  std::string restore = cursorStyleBack();
  if (const char* normal = terminfoString("cnorm")) restore += normal;
  writeOut(restore);
}

// The cursor's style as the terminal had it: the style it reported where it did, else its
// description's reset, else the steady block. Never style 0, which is a blinking block in
// xterm, rxvt and st, and the user's own style only in some other terminals.
std::string CursesTerminal::cursorStyleBack() const noexcept {
  const long reported = modes_.cursorStyle();
  switch (shapeStyle_) {
    case ShapeStyle::Terminfo:
      if (reported >= 0) return terminfoWithNumber("Ss", static_cast<int>(reported));
      if (const char* reset = terminfoString("Se")) return reset;
      return kSteadyBlock;
    case ShapeStyle::Decscusr:
      if (reported >= 0) return "\x1b[" + std::to_string(reported) + " q";
      if (const char* reset = terminfoString("Se")) return reset;
      return kSteadyBlock;
    case ShapeStyle::LinuxConsole:
      return "\x1b[?0c";
    case ShapeStyle::None:
      break;
  }
  return {};
}

// Ctrl-Z: the terminal is given back as at the end, and the program stops until the shell
// continues it.
void CursesTerminal::suspend() {
  leaveTerminal();
  stopProgram();
  resume();
}

// The program runs again after a stop: once it is in the foreground, the terminal is taken
// over again and everything is drawn anew, cursor and shape included.
void CursesTerminal::resume() {
  takeContinue();  // the continue that ended this stop
  while (!inForeground() && stopProgram()) {
  }
  reset_prog_mode();
  cursorVisibility_ = -1;
  shape_ = Shape::Unknown;
  questionsDue_ = asksKeyboard_;
  handleResize();
}

bool CursesTerminal::settleSignals() {
  bool repaint = false;
  if (takeSuspend()) {
    suspend();
    repaint = true;
  }
  if (takeContinue()) {
    resume();
    repaint = true;
  }
  if (takeResize()) {
    handleResize();
    repaint = true;
  }
  return repaint;
}

// Bytes that came while the program does something else than read keys are read when the
// terminal watches for them: a key among them may stand for a signal.
void CursesTerminal::takeWaitingInput() {
  if (takeTerminalInput()) input_.takeWaiting();
}

void CursesTerminal::settle() {
  if (!open_) return;
  takeWaitingInput();
  if (settleSignals() && havePresented_) present(last_);
}

short CursesTerminal::pairOf(int foreground, int background) {
  short& pair =
      pairs_[static_cast<std::size_t>(foreground) * 8 + static_cast<std::size_t>(background)];
  if (pair != 0) return pair;
  // A terminal with too few pairs shows the rest in its own colours.
  if (nextPair_ >= COLOR_PAIRS || foreground >= COLORS) return 0;
  init_pair(nextPair_, static_cast<short>(foreground), static_cast<short>(background));
  pair = nextPair_++;
  return pair;
}

void CursesTerminal::drawCell(int row, int column, const Cell& cell) {
  attr_t attributes = A_NORMAL;
  short pair = 0;
  int foreground = terminalColourOf(cell.foreground & 15);
  const int background = terminalColourOf(cell.background & 7);
  if (colours_) {
    if (foreground >= 8 && !sixteenColours_) {
      attributes |= A_BOLD;
      foreground -= 8;
    }
    pair = pairOf(foreground, background);
  } else {
    if (foreground >= 8) attributes |= A_BOLD;
    if (background != 0) attributes |= A_REVERSE;
  }
  if (cell.blink) attributes |= A_BLINK;
  wchar_t text[2] = {L' ', L'\0'};
  if (cell.character != 0)
    text[0] = utf8_ ? static_cast<wchar_t>(cp437ToUnicode(cell.character))
                    : static_cast<wchar_t>(cp437ToAscii(cell.character));
  cchar_t glyph;
  setcchar(&glyph, text, attributes, pair, nullptr);
  // The terminal's last cell cannot take the cursor past it, so the call reports an error
  // there although it draws the character.
  mvadd_wch(row - 1, column - 1, &glyph);
}

void CursesTerminal::sendShape(Shape shape) {
  shape_ = shape;
  const bool underline = shape == Shape::Underline;
  switch (shapeStyle_) {
    case ShapeStyle::Terminfo:
      writeOut(terminfoWithNumber("Ss", underline ? 4 : 2));
      break;
    case ShapeStyle::Decscusr:
      writeOut(underline ? "\x1b[4 q" : "\x1b[2 q");
      break;
    case ShapeStyle::LinuxConsole:
      writeOut(underline ? "\x1b[?2c" : "\x1b[?6c");
      break;
    case ShapeStyle::None:
      break;
  }
}

void CursesTerminal::handleResize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  // The terminal may have rewrapped the old rows: the screen is cleared whole before
  // anything is drawn again, the notice of a window too small as much as the screen.
  repaintAll_ = true;
  clearNext_ = true;
}

// A window too small for the screen shows a notice in place of it; the program goes on
// underneath, and the whole screen is drawn again once the window is large enough.
void CursesTerminal::showSizeNotice() {
  if (cursorVisibility_ != 0) {
    curs_set(0);
    cursorVisibility_ = 0;
  }
  erase();
  if (clearNext_) clearok(curscr, TRUE);
  clearNext_ = false;
  const std::vector<std::string> notice = sizeNoticeLines(COLS, LINES);
  for (std::size_t line = 0; line < notice.size() && static_cast<int>(line) < LINES; ++line)
    mvaddnstr(static_cast<int>(line), 0, notice[line].c_str(), COLS);
  refresh();
  askKeyboardModes();
  repaintAll_ = true;
}

void CursesTerminal::present(const Screen& screen) {
  if (!open_) return;
  takeWaitingInput();
  settleSignals();
  if (COLS < kMinimumColumns || LINES < kMinimumRows) {
    if (&screen != &last_) last_ = screen;
    havePresented_ = true;
    showSizeNotice();
    return;
  }
  const int rows = std::min(LINES, kScreenRows);
  const int columns = std::min(COLS, kScreenColumns);
  const Cursor& cursor = screen.cursor;
  const int cursorColumn = std::min(cursor.column, kScreenColumns);
  const bool showCursor = cursor.visible && cursor.row <= rows && cursorColumn <= columns;

  if (!showCursor && cursorVisibility_ != 0) {
    curs_set(0);
    cursorVisibility_ = 0;
  }
  const bool everything = repaintAll_ || !havePresented_;
  if (repaintAll_) {
    erase();
    clearok(curscr, TRUE);
    clearNext_ = false;
  }
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= columns; ++column)
      if (everything || screen.at(row, column) != last_.at(row, column))
        drawCell(row, column, screen.at(row, column));
  if (showCursor) move(cursor.row - 1, cursorColumn - 1);
  refresh();
  askKeyboardModes();
  if (showCursor && cursorVisibility_ != 1) {
    curs_set(1);
    cursorVisibility_ = 1;
    shape_ = Shape::Unknown;  // showing the cursor may reset its shape (the Linux console does)
  }
  if (everything) shape_ = Shape::Unknown;
  if (&screen != &last_) last_ = screen;
  showShape();

  havePresented_ = true;
  repaintAll_ = false;
}

std::string CursesTerminal::readKey(bool mayWait) {
  return input_.readKey(mayWait, [this] { settle(); });
}

void CursesTerminal::tone(int, int) {
  if (open_) beep();
}

}  // namespace morvantic
