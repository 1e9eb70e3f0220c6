/*
 * Keeps the text screen as a model: writes and scrolls change cells and set dirty_, and present
 * hands the model to the back end and clears it. Frames are shown when a key is read or when the
 * clock reaches a new tick, so a burst of writes costs one frame. The same two places check for an
 * interrupt, which lets a long scan be stopped without a key read.
 */
#include "platform/console/console.h"

#include <cmath>
#include <cstdio>

#include "platform/core/failure.h"
#include "platform/core/interrupt.h"

namespace morvantic {

namespace {

// The system clock steps 1193182 / 65536 times a second, about 18.2.
constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

}  // namespace

void Console::clearScreen() {
  // Clears all 25 rows, also those below the scrolling region, in the current colours.
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      screen_.at(row, column) = Cell{' ', screen_.foreground, screen_.background, screen_.blink};
  screen_.cursor.row = 1;
  screen_.cursor.column = 1;
  dirty_ = true;
}

void Console::setColours(Arg foreground, Arg background, Arg border) {
  // All three are checked before any is stored, so a refused call changes nothing.
  checkRange(foreground, 0, 31);
  checkRange(background, 0, 7);
  checkRange(border, 0, 15);
  if (foreground) {
    // Colour 20 is stored as colour 4 with blink on.
    screen_.foreground = static_cast<std::uint8_t>(*foreground % colour::kBlink);
    screen_.blink = *foreground >= colour::kBlink;
  }
  if (background) screen_.background = static_cast<std::uint8_t>(*background);
  if (border) screen_.border = static_cast<std::uint8_t>(*border);
}

void Console::writeText(std::string_view text, bool lineEnd) {
  Cursor& cursor = screen_.cursor;
  // At column 71 ten columns are left, so a text of 11 characters starts on the next row. From
  // column 1 a long text is not moved but wraps character by character.
  const int restOfRow = kScreenColumns + 1 - cursor.column;
  if (cursor.column > 1 && static_cast<long>(text.size()) > restOfRow) newLine();
  for (char character : text) writeCharacter(character);
  // A text that just filled column 80 leaves the cursor at 81, so this moves down one row and
  // leaves no blank row.
  if (lineEnd) newLine();
  dirty_ = true;
}

void Console::failOutOfRange() {
  fail(FailureCode::IllegalFunctionCall);
}

void Console::newLine() {
  Cursor& cursor = screen_.cursor;
  cursor.column = 1;
  // The cursor may stand below the region; a line end there scrolls too and brings it back to the
  // region's last row.
  if (cursor.row >= screen_.regionBottom) {
    scrollRegion();
    cursor.row = screen_.regionBottom;
  } else {
    ++cursor.row;
  }
}

void Console::scrollRegion() {
  // Goes from the top down so that each row is copied before it is overwritten. Row 1 is lost, and
  // rows below the region stay.
  for (int row = 1; row < screen_.regionBottom; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      screen_.at(row, column) = screen_.at(row + 1, column);
  for (int column = 1; column <= kScreenColumns; ++column)
    screen_.at(screen_.regionBottom, column) =
        Cell{' ', screen_.foreground, screen_.background, false};
}

std::string Console::readKey() {
  checkInterrupt();
  const bool mayWait = lastReadEmpty_;
  // A read that may block shows the screen even if nothing changed; a first read after a key does
  // so only after a change.
  if (mayWait || dirty_) present();
  std::string key = backEnd_.readKey(mayWait);
  // Checked again because an interrupt may have come during the wait.
  checkInterrupt();
  lastReadEmpty_ = key.empty();
  return key;
}

void Console::playTone(int frequency, int ticks) {
  checkRange(frequency, 37, 32767);
  checkRange(ticks, 0, 65535);
  backEnd_.tone(frequency, ticks);
}

TickTime tickTimeOf(double secondsSinceMidnight) {
  // Written as a negation so that a NaN, like a negative reading, counts as midnight.
  if (!(secondsSinceMidnight >= 0)) secondsSinceMidnight = 0;
  // Rounds down to a whole tick, then to a hundredth: 1.0 second is tick 18, which began at 0.988,
  // and shows as 0.98.
  const long tick = static_cast<long>(std::floor(secondsSinceMidnight * kTicksPerSecond));
  const double stepped = static_cast<double>(tick) / kTicksPerSecond;
  long hundredths = static_cast<long>(std::floor(stepped * 100.0));
  // The time of day wraps after 24 hours, while the tick does not.
  hundredths %= 24L * 60 * 60 * 100;
  return TickTime{tick, static_cast<int>(hundredths / 360000),
                  static_cast<int>(hundredths / 6000 % 60), static_cast<int>(hundredths / 100 % 60),
                  static_cast<int>(hundredths % 100)};
}

float Console::clockSecondsAt(double hostSeconds) {
  lastHostSeconds_ = hostSeconds;
  const TickTime time = tickTimeOf(hostSeconds);
  // Tests for a different tick, not a later one, so the step back at midnight counts too.
  if (time.tick != lastPresentedTick_) {
    lastPresentedTick_ = time.tick;
    checkInterrupt();
    if (dirty_) present();
  }
  const long hundredths =
      ((60L * time.hour + time.minute) * 60 + time.second) * 100 + time.hundredth;
  // A day has fewer than 2^24 hundredths, so the float holds the count exactly before the
  // division.
  lastReading_ = static_cast<float>(hundredths) / 100.0f;
  return lastReading_;
}

std::string formatDateText(int month, int day, int year) {
  char text[16];
  // The remainders keep fields to their width: year 12024 shows as 2024.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month % 100, day % 100, year % 10000);
  return text;
}

std::string formatTimeText(int hour, int minute, int second, int hundredth) {
  long seconds = (60L * hour + minute) * 60 + second + (hundredth >= 50 ? 1 : 0);
  // 23:59:59.50 rounds up to 24:00:00, which wraps to 00:00:00.
  seconds %= 24L * 60 * 60;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

std::string Console::dateText() {
  const LocalTime now = clock_.now();
  return formatDateText(now.month, now.day, now.year);
}

std::string Console::timeText() {
  const LocalTime now = clock_.now();
  return formatTimeText(now.hour, now.minute, now.second, now.hundredth);
}

void Console::present() {
  backEnd_.present(screen_);
  dirty_ = false;
}

}  // namespace morvantic
