#include "platform/terminal/keyboard_modes.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvantic {
namespace {

using Kind = TerminalReport::Kind;
constexpr TerminalReport kAttributes{Kind::DeviceAttributes};
constexpr TerminalReport otherKeys(long level) {
  return {Kind::ModifyOtherKeys, level};
}
constexpr TerminalReport metaSendsEscape(long state) {
  return {Kind::PrivateMode, 1036, state};
}

struct Terminal {
  const char* name;
  std::vector<TerminalReport> answers;
  const char* set;   // what the answers make the program send
  const char* undo;  // what gives the terminal back
};

const Terminal kTerminals[] = {
    {"xterm",
     {otherKeys(0), metaSendsEscape(2), kAttributes},
     "\x1b[>4;1m\x1b[?1036h",
     "\x1b[>4;0m\x1b[?1036l"},
    {"xterm with modifyOtherKeys 2 and metaSendsEscape",
     {otherKeys(2), metaSendsEscape(1), kAttributes},
     "\x1b[>4;1m\x1b[?1036h",
     "\x1b[>4;2m\x1b[?1036h"},
    {"a terminal that does not tell the level",
     {otherKeys(-1), kAttributes},
     "\x1b[>4;1m",
     "\x1b[>4m"},
    {"kitty, also answering for modifyOtherKeys and 1036 unknown",
     {{Kind::KeyboardFlags, 0}, otherKeys(0), metaSendsEscape(0), kAttributes},
     "\x1b[>1u",
     "\x1b[<u"},
    {"a mode fixed for good", {metaSendsEscape(4), kAttributes}, "", ""},
    {"tmux: the device attributes alone", {kAttributes}, "", ""},
    {"another private mode", {{Kind::PrivateMode, 1034, 2}, kAttributes}, "", ""},
};

TEST(KeyboardModes, SetsOnlyWhatTheTerminalAnswersForAndGivesItBack) {
  for (const Terminal& terminal : kTerminals) {
    SCOPED_TRACE(terminal.name);
    KeyboardModes modes;
    // Asked again after a stop, the terminal is set up as the first time.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(modes.questions(), "\x1b[?u\x1b[?4m\x1b[?1036$p\x1b[c");
      std::string sent;
      for (const TerminalReport& report : terminal.answers) {
        EXPECT_TRUE(modes.awaitingAnswers());
        sent += modes.answer(report);
      }
      EXPECT_FALSE(modes.awaitingAnswers());
      EXPECT_EQ(sent, terminal.set);
      EXPECT_EQ(modes.kittyKeys(), std::string(terminal.set) == "\x1b[>1u");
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

}  // namespace
}  // namespace morvantic
