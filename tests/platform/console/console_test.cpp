#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/failure.h"
#include "support/failure_code.h"
#include "support/test_console.h"

namespace morvantic {
namespace {

TEST(ConsoleWriteText, WrapsScrollsAndEndsLinesByTheRules) {
  struct Case {
    const char* what;
    int row, column;
    int length;
    bool lineEnd;
    int endRow, endColumn;  // 81: the next character goes to the next row first
  } cases[] = {
      {"a short text stays on its row", 3, 5, 10, false, 3, 15},
      {"a line end moves to column 1 of the next row", 3, 5, 10, true, 4, 1},
      {"80 characters fill the row and wait", 3, 1, 80, false, 3, 81},
      {"80 characters and a line end advance one row", 3, 1, 80, true, 4, 1},
      {"a text longer than the rest of the row starts on the next row", 3, 75, 10, false, 4, 11},
      {"a text exactly as long as the rest of the row stays", 3, 71, 10, false, 3, 81},
      {"a line end on row 24 scrolls and stays on row 24", 24, 1, 0, true, 24, 1},
      {"a line end on row 25 scrolls rows 1-24 and lands on row 24", 25, 1, 0, true, 24, 1},
      {"a long text wraps at column 80", 2, 1, 85, false, 3, 6},
  };
  // From column 75 only six columns are left, so ten characters move to row 4 as a whole and end
  // before column 11; from column 71 they just fit. 85 characters fit no row, so they fill row 2
  // and put five on row 3, ending before column 6.
  for (const Case& c : cases) {
    TestConsole t;
    t.console.placeCursor(c.row, c.column);
    t.console.writeText(std::string(static_cast<std::size_t>(c.length), 'x'), c.lineEnd);
    EXPECT_EQ(t.screen().cursor.row, c.endRow) << c.what;
    EXPECT_EQ(t.screen().cursor.column, c.endColumn) << c.what;
  }
}

TEST(ConsoleWriteText, TheMovedTextLandsAtColumnOneOfTheNextRow) {
  TestConsole t;
  t.console.placeCursor(3, 75);
  t.console.writeText("0123456789");
  EXPECT_EQ(trimRight(t.row(3)), "");
  EXPECT_EQ(trimRight(t.row(4)), "0123456789");
}

TEST(ConsoleWriteText, ScrollingMovesTheRegionUpAndBlanksItsLastRow) {
  TestConsole t;
  t.console.placeCursor(1, 1);
  t.console.writeText("first", true);
  t.console.writeText("second", true);
  // No line end here, because on row 25 it would scroll rows 1-24 too early.
  t.console.placeCursor(25, 1);
  t.console.writeText("bottom");
  t.console.placeCursor(24, 1);
  t.console.setColours(3, 1);
  // The line end on row 24 scrolls once: "first" is lost, "second" rises to row 1 and "last" to
  // row 23. The colours are set beforehand so that background 1 can show how the new row was
  // blanked.
  t.console.writeText("last", true);
  EXPECT_EQ(trimRight(t.row(1)), "second");
  EXPECT_EQ(trimRight(t.row(23)), "last");
  EXPECT_EQ(trimRight(t.row(24)), "");
  EXPECT_EQ(t.screen().at(24, 1).background, 1) << "the new row is blank in the current colours";
  EXPECT_EQ(trimRight(t.row(25)), "bottom") << "row 25 lies outside the start-up region";
}

TEST(ConsoleWriteText, AfterResetTextWindowTheRegionReachesRow25) {
  TestConsole t;
  t.console.placeCursor(2, 1);
  t.console.writeText("second");
  t.console.resetTextWindow();
  // Resetting homes the cursor but keeps the text, as "second" is still there to scroll up to row
  // 1 below. The last two values are the first and last line of the cursor shape.
  EXPECT_EQ(t.screen().cursor, (Cursor{1, 1, true, 6, 7}));
  t.console.placeCursor(25, 1);
  t.console.writeText("bottom", true);
  EXPECT_EQ(t.screen().cursor.row, 25);
  EXPECT_EQ(trimRight(t.row(1)), "second");
  EXPECT_EQ(trimRight(t.row(24)), "bottom");
}

TEST(ConsoleColours, WriteInTheCurrentColoursWithBlinkFrom16) {
  TestConsole t;
  // Foreground 17 is colour 1 with blink, 16 being the blink part. The later call with 14 alone
  // ends the blink and keeps background 7.
  t.console.setColours(17, 7, 0);
  t.console.writeText("a");
  t.console.setColours(14);
  t.console.writeText("b");
  EXPECT_EQ(t.screen().at(1, 1), (Cell{'a', 1, 7, true}));
  EXPECT_EQ(t.screen().at(1, 2), (Cell{'b', 14, 7, false}));
}

TEST(ConsoleClearScreen, BlanksInTheCurrentColoursAndHomesTheCursor) {
  TestConsole t;
  t.console.placeCursor(5, 5);
  t.console.writeText("x");
  t.console.setColours(2, 1);
  t.console.clearScreen();
  EXPECT_EQ(t.screen().at(5, 5), (Cell{' ', 2, 1, false}));
  EXPECT_EQ(t.screen().cursor.row, 1);
  EXPECT_EQ(t.screen().cursor.column, 1);
}

TEST(ConsolePlaceCursor, LeftOutArgumentsKeepTheirValues) {
  TestConsole t;
  t.console.placeCursor(4, 9, 0, 0, 7);
  t.console.placeCursor({}, 12);
  EXPECT_EQ(t.screen().cursor, (Cursor{4, 12, false, 0, 7}));
  // The last line is the exception to keeping values: when a first line is given without it, it
  // becomes that first line, here 6, and not the earlier 7.
  t.console.placeCursor({}, {}, 1, 6);
  EXPECT_EQ(t.screen().cursor, (Cursor{4, 12, true, 6, 6}))
      << "a left-out last line equals the first";
}

TEST(ConsoleArguments, OutOfRangeFailsWithCode5) {
  TestConsole t;
  Console& c = t.console;
  const std::function<void()> bad[] = {
      [&] { c.placeCursor(0, 1); },
      [&] { c.placeCursor(26, 1); },
      [&] { c.placeCursor(1, 81); },
      [&] { c.placeCursor({}, {}, 2); },
      [&] { c.placeCursor({}, {}, {}, 32); },
      [&] { c.setColours(32); },
      [&] { c.setColours({}, 8); },
      [&] { c.setColours({}, {}, 16); },
      [&] { c.setColours(-1); },
  };
  for (const auto& action : bad) EXPECT_EQ(failureCodeOf(action), 5);
  EXPECT_EQ(failureCodeOf([&] { c.placeCursor(25, 80, 1, 0, 31); }), 0);
}

TEST(ConsoleClock, MovesInSteps18Point2TimesASecondWithHundredths) {
  const struct {
    double seconds;
    float expected;
  } cases[] = {
      {0.0, 0.0f},
      {0.05, 0.0f},               // before the first step
      {0.06, 0.05f},              // the first step lies at 0.0549 s
      {3600.0 + 61.5, 3661.49f},  // 01:01:01.5 falls in the step that started at .49
      {86399.99, 86399.96f},
  };
  for (const auto& c : cases) {
    TestConsole t;
    t.clock.seconds = c.seconds;
    // The comparison allows four float steps. Near 86400 floats lie 1/128 s apart, so the last
    // case is held only to about 0.03 s.
    EXPECT_FLOAT_EQ(t.console.clockSeconds(), c.expected) << c.seconds;
  }
}

TEST(ConsoleClock, PresentsAFrameOnlyWhenTheStepChangesAndTheScreenChanged) {
  TestConsole t;
  t.clock.seconds = 100.0;
  t.console.clockSeconds();
  const int framesAfterFirst = t.terminal.frames;
  for (int i = 0; i < 1000; ++i) {
    t.console.writeText("x");
    t.console.clockSeconds();
  }
  EXPECT_EQ(t.terminal.frames, framesAfterFirst) << "the clock has not moved";
  // A tenth of a second is longer than one step of about 0.055 s, so the step is sure to change.
  // The thousand writes before it are presented together as one frame.
  t.clock.seconds = 100.1;
  t.console.clockSeconds();
  EXPECT_EQ(t.terminal.frames, framesAfterFirst + 1);
}

TEST(ConsoleTexts, DateAndTimeWithRoundedCarryingSeconds) {
  const struct {
    int hour, minute, second, hundredth;
    const char* expected;
  } cases[] = {
      {13, 45, 7, 0, "13:45:07"},   {13, 45, 7, 49, "13:45:07"},  {13, 45, 7, 50, "13:45:08"},
      {13, 59, 59, 50, "14:00:00"}, {23, 59, 59, 49, "23:59:59"}, {23, 59, 59, 50, "00:00:00"},
      {0, 0, 0, 0, "00:00:00"},
  };
  // Half a second or more rounds up and carries through minutes and hours, so 23:59:59.50 wraps to
  // 00:00:00.
  for (const auto& c : cases)
    EXPECT_EQ(formatTimeText(c.hour, c.minute, c.second, c.hundredth), c.expected);
  TestConsole t;
  EXPECT_EQ(t.console.dateText(), "01-15-1994");
  EXPECT_EQ(t.console.timeText(), "13:45:07");
}

TEST(ConsoleReadKey, TheFirstEmptyReadNeverWaitsTheSecondMay) {
  // An empty string stands for no key. The scripted empty reads let the second call, which may
  // wait, return without a key.
  TestConsole t({"", "", "a"});
  EXPECT_EQ(t.console.readKey(), "");
  EXPECT_EQ(t.console.readKey(), "");
  EXPECT_EQ(t.console.readKey(), "a");
  TestConsole waiting;
  EXPECT_EQ(waiting.console.readKey(), "") << "no key and no earlier empty read: no wait";
  EXPECT_THROW(waiting.console.readKey(), std::runtime_error) << "the second empty read waits";
}

TEST(ConsoleTone, IsHandedToTheBackEnd) {
  TestConsole t;
  t.console.playTone(4200, 1);
  // ASSERT_EQ stops the test here if no tone arrived, since the next line reads element 0.
  ASSERT_EQ(t.terminal.tones.size(), 1u);
  EXPECT_EQ(t.terminal.tones[0], (Tone{4200, 1}));
}

}  // namespace
}  // namespace morvantic
