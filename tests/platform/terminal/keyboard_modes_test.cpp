#include "platform/terminal/keyboard_modes.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvantic {
namespace {

using Kind = TerminalReport::Kind;
constexpr TerminalReport attributes(long terminalClass) {
  return {Kind::DeviceAttributes, terminalClass};
}
constexpr TerminalReport otherKeys(long level) {
  return {Kind::ModifyOtherKeys, level};
}
constexpr TerminalReport metaSendsEscape(long state) {
  return {Kind::PrivateMode, 1036, state};
}
constexpr TerminalReport cursorStyle(long style) {
  return {Kind::CursorStyle, style};
}

constexpr char kModeQuestions[] = "\x1b[?u\x1b[?4m\x1b[?1036$p\x1bP$q q\x1b\\\x1b[c";

struct Terminal {
  const char* name;
  long terminalClass;                   // what the first answer, the device attributes, says
  std::vector<TerminalReport> answers;  // to the further questions, where they are asked
  const char* set;                      // what the answers make the program send
  const char* undo;                     // what gives the terminal back
  long cursorStyle;
};

const Terminal kTerminals[] = {
    {"xterm",
     64,
     {otherKeys(0), metaSendsEscape(2), cursorStyle(2), attributes(64)},
     "\x1b[>4;1m\x1b[?1036h",
     "\x1b[>4;0m\x1b[?1036l",
     2},
    {"xterm with modifyOtherKeys 2, metaSendsEscape and a blinking bar",
     64,
     {otherKeys(2), metaSendsEscape(1), cursorStyle(5), attributes(64)},
     "\x1b[>4;1m\x1b[?1036h",
     "\x1b[>4;2m\x1b[?1036h",
     5},
    {"a terminal that does not tell the level",
     62,
     {otherKeys(-1), attributes(62)},
     "\x1b[>4;1m",
     "\x1b[>4m",
     -1},
    {"kitty, also answering for modifyOtherKeys and 1036 unknown",
     62,
     {{Kind::KeyboardFlags, 0}, otherKeys(0), metaSendsEscape(0), attributes(62)},
     "\x1b[>1u",
     "\x1b[<u",
     -1},
    {"a mode fixed for good, a style out of range",
     65,
     {metaSendsEscape(4), cursorStyle(7), attributes(65)},
     "",
     "",
     -1},
    {"another private mode", 64, {{Kind::PrivateMode, 1034, 2}, attributes(64)}, "", "", -1},
    // VT100 and VT102 classes are asked nothing further, and what answers come set nothing.
    {"urxvt and tmux (VT100)", 1, {}, "", "", -1},
    {"st (VT102)", 6, {}, "", "", -1},
};

TEST(KeyboardModes, SetsOnlyWhatTheTerminalAnswersForAndGivesItBack) {
  for (const Terminal& terminal : kTerminals) {
    SCOPED_TRACE(terminal.name);
    KeyboardModes modes;
    const bool asksFurther = terminal.terminalClass >= 62;
    // Asked again after a stop, the terminal is set up as the first time.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(modes.questions(), "\x1b[c");
      EXPECT_TRUE(modes.awaitingAnswers());
      EXPECT_EQ(modes.answer(attributes(terminal.terminalClass)),
                asksFurther ? kModeQuestions : "");
      std::string sent;
      for (const TerminalReport& report : terminal.answers) {
        EXPECT_TRUE(modes.awaitingAnswers());
        sent += modes.answer(report);
      }
      EXPECT_FALSE(modes.awaitingAnswers());
      EXPECT_EQ(sent, terminal.set);
      EXPECT_EQ(modes.kittyKeys(), std::string(terminal.set) == "\x1b[>1u");
      EXPECT_EQ(modes.cursorStyle(), terminal.cursorStyle);
      // An answer that comes twice sets nothing twice.
      for (const TerminalReport& report : terminal.answers) EXPECT_EQ(modes.answer(report), "");
      EXPECT_EQ(modes.undo(), terminal.undo);
      EXPECT_EQ(modes.undo(), "");
      EXPECT_FALSE(modes.kittyKeys());
      // Answers that come after the terminal was given back set nothing.
      for (const TerminalReport& report : terminal.answers) EXPECT_EQ(modes.answer(report), "");
      EXPECT_EQ(modes.undo(), "");
    }
  }
}

TEST(KeyboardModes, AsksNothingFurtherOnceTheTerminalIsBeingGivenBack) {
  KeyboardModes modes;
  modes.questions();
  modes.askNoFurther();
  EXPECT_EQ(modes.answer(attributes(64)), "");
  EXPECT_FALSE(modes.awaitingAnswers());
  EXPECT_EQ(modes.undo(), "");
  // Asked again, the terminal is asked as the first time.
  modes.questions();
  EXPECT_EQ(modes.answer(attributes(64)), kModeQuestions);
}

}  // namespace
}  // namespace morvantic
