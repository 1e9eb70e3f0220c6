#pragma once

#include <array>
#include <chrono>
#include <string>

#include "platform/console/screen.h"
#include "platform/console/terminal.h"
#include "platform/terminal/keyboard_modes.h"
#include "platform/terminal/terminal_input.h"

namespace morvantic {

// Why the program cannot run on its standard input and output, or empty when it can: both
// must be a terminal of at least 80 columns and 24 rows, of a type whose terminfo entry can
// place the cursor and clear the screen.
std::string unusableTerminalReason();

// The back end on a real terminal, through ncursesw. It draws only the cells that changed
// since the last frame, decodes the key bytes itself (see key_decoder.h) and waits for them
// in poll(), so that an idle form costs no processor time. While it runs it asks the terminal
// for modified keys as keys of their own (see keyboard_modes.h).
class CursesTerminal : public TerminalBackEnd {
 public:
  // Takes over the terminal: cbreak (Ctrl-C stays an interrupt), no echo, no flow control.
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void present(const Screen& screen) override;
  std::string readKey(bool mayWait) override;
  void tone(int frequency, int ticks) override;

  // Acts on what signals asked of the terminal since the last look: Ctrl-Z stops the program
  // with the terminal given back, a continue after a stop takes it over again, a new size is
  // taken; the last frame is then shown again. Called before every wait.
  void settle();

  // Gives the terminal back: its modes as they were, the cursor visible in its own shape,
  // and the last frame written once more to the normal screen, below the shell's lines,
  // which scroll up into the terminal's history. Safe to call twice.
  void shutDown() noexcept;
  // The same for whichever terminal is open, for std::terminate.
  static void shutDownActive() noexcept;

 private:
  enum class ShapeStyle { None, Decscusr, Terminfo, LinuxConsole };
  enum class Shape { Unknown, Underline, Block };

  bool settleSignals();
  void takeWaitingInput();
  void onReport(const TerminalReport& report);
  void askKeyboardModes();
  void giveKeyboardBack() noexcept;
  int shellRowsInUse() noexcept;
  void suspend();
  void resume();
  void leaveTerminal() noexcept;
  void showSizeNotice();
  void handleResize();
  void drawCell(int row, int column, const Cell& cell);
  short pairOf(int foreground, int background);
  bool shapeMaySet() const;
  void showShape();
  void sendShape(Shape shape);
  std::string cursorStyleBack() const noexcept;
  void writeOut(const std::string& bytes) noexcept;

  TerminalInput input_{[this](const TerminalReport& report) { onReport(report); }};
  KeyboardModes modes_;
  bool asksKeyboard_ = false;
  bool questionsDue_ = false;
  std::chrono::steady_clock::time_point askedAt_;
  Screen last_;
  bool havePresented_ = false;
  bool repaintAll_ = true;
  bool clearNext_ = false;
  bool open_ = false;
  bool utf8_ = false;
  bool sixteenColours_ = false;
  bool colours_ = false;
  int cursorVisibility_ = -1;
  Shape shape_ = Shape::Unknown;
  ShapeStyle shapeStyle_ = ShapeStyle::None;
  std::array<short, std::size_t{16} * 8> pairs_{};
  short nextPair_ = 1;
};

}  // namespace morvantic
