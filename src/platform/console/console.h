#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/clock.h"
#include "platform/console/screen.h"
#include "platform/console/terminal.h"

namespace morvantic {

// The text console: every operation acts on the screen model with the exact write, wrap
// and scroll rules; the back end shows the model. Out-of-range arguments fail with code 5.
class Console {
 public:
  using Arg = std::optional<int>;

  Console(TerminalBackEnd& backEnd, Clock& clock) : backEnd_(backEnd), clock_(clock) {}

  void clearScreen();
  // Any argument may be left out and keeps its value; a last scan line left out while the
  // first is given equals the first. Inline, so that the progress indicator's placement of
  // the cursor for every listing line costs two compares.
  void placeCursor(Arg row = {}, Arg column = {}, Arg visible = {}, Arg firstLine = {},
                   Arg lastLine = {}) {
    checkRange(row, 1, kScreenRows);
    checkRange(column, 1, kScreenColumns);
    checkRange(visible, 0, 1);
    checkRange(firstLine, 0, 31);
    checkRange(lastLine, 0, 31);
    Cursor& cursor = screen_.cursor;
    if (row) cursor.row = *row;
    if (column) cursor.column = *column;
    if (visible) cursor.visible = *visible == 1;
    if (firstLine) {
      cursor.firstLine = *firstLine;
      cursor.lastLine = lastLine ? *lastLine : *firstLine;
    } else if (lastLine) {
      cursor.lastLine = *lastLine;
    }
    dirty_ = true;
  }
  // Foreground 0 to 31 (16 to 31 blink), background 0 to 7, border 0 to 15.
  void setColours(Arg foreground = {}, Arg background = {}, Arg border = {});
  void writeText(std::string_view text, bool lineEnd = false);
  // Inline: the scan does it after every listing line.
  void resetTextWindow() {
    screen_.regionBottom = kScreenRows;
    screen_.cursor.row = 1;
    screen_.cursor.column = 1;
  }
  // placeCursor(row, column), then writeText of the one character: what the progress
  // indicator does for every listing line.
  void writeCharacterAt(int row, int column, char character) {
    placeCursor(row, column);
    writeCharacter(character);
  }

  // Never waits for the user when a key is waiting or this is the first read since the
  // last key; otherwise blocks in the back end until one comes. Either way the caller sees
  // the loop of reads the form's key loop describes.
  std::string readKey();
  void playTone(int frequency, int ticks);

  // Seconds since midnight in the clock's 18.2 Hz steps, with hundredths. Presents a frame
  // when the clock has moved to a new step and the screen changed, so that a long scan
  // shows its progress without presenting once per line.
  float clockSeconds() {
    const double hostSeconds = clock_.secondsSinceMidnight();
    if (hostSeconds == lastHostSeconds_) return lastReading_;
    return clockSecondsAt(hostSeconds);
  }
  std::string dateText();  // 01-15-1994
  std::string timeText();  // 13:45:07, seconds rounded

  // Shows the model now (at the end of the program).
  void present();
  // Shows the model if it changed since it was last shown (before the program waits).
  void presentIfChanged() {
    if (dirty_) present();
  }

  const Screen& screen() const { return screen_; }

 private:
  void newLine();
  void scrollRegion();
  static void checkRange(const Arg& value, int lowest, int highest) {
    if (value && (*value < lowest || *value > highest)) [[unlikely]]
      failOutOfRange();
  }
  // One character of writeText: past column 80 it first moves to the next row.
  void writeCharacter(char character) {
    Cursor& cursor = screen_.cursor;
    if (cursor.column > kScreenColumns) [[unlikely]]
      newLine();
    screen_.at(cursor.row, cursor.column) =
        Cell{static_cast<std::uint8_t>(character), screen_.foreground, screen_.background,
             screen_.blink};
    ++cursor.column;
    dirty_ = true;
  }
  float clockSecondsAt(double hostSeconds);
  [[noreturn]] static void failOutOfRange();

  TerminalBackEnd& backEnd_;
  Clock& clock_;
  Screen screen_;
  bool dirty_ = true;
  bool lastReadEmpty_ = false;
  long lastPresentedTick_ = -1;
  // The host clock moves in steps of a few milliseconds while the scan reads it per line;
  // a reading equal to the last one gives the last result without the tick arithmetic.
  double lastHostSeconds_ = std::numeric_limits<double>::quiet_NaN();  // equal to no reading
  float lastReading_ = 0;
};

// The time of day of a clock reading, as the console's clock steps show it.
struct TickTime {
  long tick;
  int hour, minute, second, hundredth;
};
TickTime tickTimeOf(double secondsSinceMidnight);
std::string formatTimeText(int hour, int minute, int second, int hundredth);
std::string formatDateText(int month, int day, int year);

}  // namespace morvantic
