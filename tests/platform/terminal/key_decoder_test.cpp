#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include "platform/console/keys.h"
#include "support/key_bursts.h"

namespace morvantic {
namespace {

using Keys = std::vector<std::string>;

TEST(KeyDecoder, DecodesTheSequencesOfTheXtermFamilyAndTheLinuxConsole) {
  const struct {
    const char* bytes;
    std::string key;
  } cases[] = {
      {"a", "a"},
      {"\t", Key::Tab},
      {"\r", Key::Enter},
      {"\n", Key::Enter},
      {"\x7f", Key::Backspace},
      {"\b", Key::Backspace},
      {"\x13", "\x13"},  // Ctrl-S is a key, not flow control
      {"\x1b[Z", Key::ShiftTab},
      {"\x1b[A", Key::Up},
      {"\x1b[B", Key::Down},
      {"\x1b[C", Key::Right},
      {"\x1b[D", Key::Left},
      {"\x1bOA", Key::Up},
      {"\x1bOD", Key::Left},
      {"\x1b[1;5A", Key::Up},  // Ctrl-Up is Up
      {"\x1b[1;2D", Key::Left},
      {"\x1b[2~", Key::Insert},
      {"\x1b[3~", Key::Delete},
      {"\x1b[3;5~", Key::Delete},
      {"\x1b[H", Key::Home},
      {"\x1b[F", Key::End},
      {"\x1b[1~", Key::Home},
      {"\x1b[4~", Key::End},
      {"\x1b[7~", Key::Home},
      {"\x1b[8~", Key::End},
      {"\x1bOH", Key::Home},
      {"\x1bOF", Key::End},
      {"\x1b[5~", Key::PageUp},
      {"\x1b[6~", Key::PageDown},
      {"\x1bOP", Key::F1},
      {"\x1bOS", Key::extended(62)},
      {"\x1b[11~", Key::F1},
      {"\x1b[14~", Key::extended(62)},
      {"\x1b[[A", Key::F1},
      {"\x1b[[E", Key::extended(63)},
      {"\x1b[15~", Key::extended(63)},
      {"\x1b[17~", Key::extended(64)},
      {"\x1b[20~", Key::extended(67)},
      {"\x1b[21~", Key::F10},
      {"\x1b[21;2~", Key::F10},
      {"\x1b"
       "0",
       Key::F10},            // Esc and 0 together
      {"\xc3\xa9", "\x82"},  // é typed in UTF-8 is its code page 437 byte
  };
  KeyDecoder decoder;
  for (const auto& c : cases)
    EXPECT_EQ(decodeBurst(decoder, c.bytes), Keys{c.key}) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, SwallowsWhatNoKeyOfThisProgramSends) {
  const struct {
    const char* bytes;
    Keys keys;
  } cases[] = {
      {"\x1b[99~", {}},             // an unknown key number
      {"\x1b[?1;2c", {}},           // a terminal's answer, not a key
      {"\x1b[200~ab", {"a", "b"}},  // the start of a paste; the text stays
      {"\x1bx", {}},                // Alt-x
      {"\x1b[1;5", {}},             // cut short, the escape delay having passed
      {"\x1b[", {}},
      {"\x1bO", {}},
      {"\xe2\x82\xac", {}},  // the euro sign: not in code page 437
      {"\xff", {}},          // not UTF-8
      {"\xc3", {}},          // an incomplete character
  };
  KeyDecoder decoder;
  for (const auto& c : cases)
    EXPECT_EQ(decodeBurst(decoder, c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, SplitsABurstIntoItsKeys) {
  KeyDecoder decoder;
  EXPECT_EQ(decodeBurst(decoder, "ab\x1b[Dc\r\x1b[3~\x7f"),
            (Keys{"a", "b", Key::Left, "c", Key::Enter, Key::Delete, Key::Backspace}));
  EXPECT_EQ(decodeBurst(decoder, "\x1b\x1b[A"), (Keys{Key::Escape, Key::Up}));
  EXPECT_EQ(decodeBurst(decoder, "\x1b[1;5\x7f"), (Keys{Key::Backspace}));  // a broken sequence
  EXPECT_EQ(decodeBurst(decoder,
                        "\x1b"
                        "01"),
            (Keys{Key::F10, "1"}));
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceUntilTheBurstEnds) {
  KeyDecoder decoder;
  for (const char* start : {"\x1b", "\x1b[", "\x1b[2", "\x1b[1;5", "\x1bO", "\x1b[[", "\xc3"})
    EXPECT_EQ(decoder.decode(start, false).length, 0u) << testing::PrintToString(start);
  // A lone Esc is the Esc key once the delay has passed; a 0 typed after that is a 0.
  const DecodedKey esc = decoder.decode("\x1b", true);
  EXPECT_EQ(esc.length, 1u);
  EXPECT_EQ(esc.key, Key::Escape);
  EXPECT_EQ(decoder.decode("0", false).key, "0");
}

TEST(KeyDecoder, TakesTheTerminalsOwnSequencesFirst) {
  KeyDecoder decoder;
  decoder.addSequence("\x1b\t", Key::ShiftTab);  // the Linux console's Shift-Tab
  decoder.addSequence("\x1b[30~", Key::F10);
  decoder.addSequence("x", "y");  // not an escape sequence: ignored
  EXPECT_EQ(decodeBurst(decoder, "\x1b\t\x1b[30~x"), (Keys{Key::ShiftTab, Key::F10, "x"}));
  EXPECT_EQ(decoder.decode("\x1b[30", false).length, 0u);
}

}  // namespace
}  // namespace morvantic
