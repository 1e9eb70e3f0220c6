#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>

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
      {"\n", Key::LineFeed},  // Ctrl-J; Enter is the carriage return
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
      {"\x1b[2~", Key::Insert},
      {"\x1b[3~", Key::Delete},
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
      {"\x1b"
       "0",
       Key::F10},            // Esc and 0 together
      {"\xc3\xa9", "\x82"},  // é typed in UTF-8 is its code page 437 byte
  };
  KeyDecoder decoder;
  for (const auto& c : cases)
    EXPECT_EQ(decodeBurst(decoder, c.bytes), Keys{c.key}) << testing::PrintToString(c.bytes);
}

// st sends its own sequences for Insert and Delete while the keypad is in its numeric mode,
// and what its description lists while it is in application mode.
TEST(KeyDecoder, DecodesStsInsertAndDeleteInEitherKeypadMode) {
  using namespace Key::Modifier;
  const struct {
    const char* bytes;
    std::string key;
  } cases[] = {
      {"\x1b[4h", Key::Insert},
      {"\x1b[P", Key::Delete},
      {"\x1b[4l", Key::modified(Key::Insert, Shift)},
      {"\x1b[2K", Key::modified(Key::Delete, Shift)},
      {"\x1b[L", Key::modified(Key::Insert, Ctrl)},
      {"\x1b[M", Key::modified(Key::Delete, Ctrl)},
      {"\x1b[2~", Key::Insert},
      {"\x1b[3~", Key::Delete},
      {"\x1b[2;5~", Key::modified(Key::Insert, Ctrl)},
      {"\x1b[3;2~", Key::modified(Key::Delete, Shift)},
      {"\x1b[1;2P", Key::modified(Key::F1, Shift)},  // with a modifier, xterm's F1
  };
  KeyDecoder decoder;
  for (const auto& c : cases)
    EXPECT_EQ(decodeBurst(decoder, c.bytes), Keys{c.key}) << testing::PrintToString(c.bytes);
}

// Esc and 0 together are F10 in every form a terminal sends Esc in; the 0 after an Esc that
// comes as a sequence is awaited as after a plain Esc.
TEST(KeyDecoder, TakesEscInEveryFormAndZeroForF10) {
  const struct {
    const char* bytes;
    Keys keys;
  } cases[] = {
      {"\x1b[27u0", {Key::F10}},         // kitty
      {"\x1b[27;1u0", {Key::F10}},       // kitty, its modifiers given
      {"\x1b[27u\x1b[48u", {Key::F10}},  // kitty, every key as a sequence
      {"\x1b[27;1;27~0", {Key::F10}},    // modifyOtherKeys
      {"\x1b[27u", {Key::Escape}},      {"\x1b[27ua", {Key::Escape, "a"}},
      {"\x1b[27u00", {Key::F10, "0"}},
  };
  KeyDecoder decoder;
  for (const auto& c : cases)
    EXPECT_EQ(decodeBurst(decoder, c.bytes), c.keys) << testing::PrintToString(c.bytes);
  for (const char* awaiting : {"\x1b[27u", "\x1b[27;1;27~", "\x1b[27u\x1b[4"})
    EXPECT_EQ(decoder.decode(awaiting, false).length, 0u) << testing::PrintToString(awaiting);
}

TEST(KeyDecoder, SwallowsWhatNoKeyOfThisProgramSends) {
  const struct {
    const char* bytes;
    Keys keys;
  } cases[] = {
      {"\x1b[99~", {}},           // an unknown key number
      {"\x1b[?1;2c", {}},         // a terminal's answer, not a key
      {"\x1b[?1;2$y", {}},        // likewise
      {"\x1bO1;2;3;4;5;6A", {}},  // more numbers than a key sends
      {"\x1b[1;321;2~", {}},      // modifier bits beyond those a terminal sends
      {"\x1b[1;257A", {}},
      {"\x1b[200~ab", {"a", "b"}},  // the start of a paste; the text stays
      {"\x1b[1;5", {}},             // cut short, the escape delay having passed
      {"\x1b[", {}},
      {"\x1bO", {}},
      {"\xe2\x82\xac", {}},  // the euro sign: not in code page 437
      {"\xff", {}},          // not UTF-8
      {"\xc3", {}},          // an incomplete character
      {"\xe0\x83\xa9", {}},  // é in an overlong form is no character
  };
  KeyDecoder decoder;
  for (const auto& c : cases)
    EXPECT_EQ(decodeBurst(decoder, c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

// Every modified key is a key of its own, which the form's key table does not name; only its
// plain form is the plain key.
TEST(KeyDecoder, GivesEachModifiedKeyACodeOfItsOwn) {
  using namespace Key::Modifier;
  const struct {
    const char* bytes;
    std::string key;
  } cases[] = {
      // xterm: Esc [ 1 ; modifiers letter, Esc [ number ; modifiers ~
      {"\x1b[1;2A", Key::modified(Key::Up, Shift)},
      {"\x1b[1;3B", Key::modified(Key::Down, Alt)},
      {"\x1b[1;5C", Key::modified(Key::Right, Ctrl)},
      {"\x1b[1;6D", Key::modified(Key::Left, Ctrl + Shift)},
      {"\x1b[1;5H", Key::modified(Key::Home, Ctrl)},
      {"\x1b[1;2F", Key::modified(Key::End, Shift)},
      {"\x1b[1;2P", Key::modified(Key::F1, Shift)},
      {"\x1b[1;5S", Key::modified(Key::extended(62), Ctrl)},
      {"\x1b[21;2~", Key::modified(Key::F10, Shift)},
      {"\x1b[21;5~", Key::modified(Key::F10, Ctrl)},
      {"\x1b[21;3~", Key::modified(Key::F10, Alt)},
      {"\x1b[3;2~", Key::modified(Key::Delete, Shift)},
      {"\x1b[3;5~", Key::modified(Key::Delete, Ctrl)},
      {"\x1b[2;5~", Key::modified(Key::Insert, Ctrl)},
      {"\x1b[6;3~", Key::modified(Key::PageDown, Alt)},
      {"\x1b[1;9A", Key::modified(Key::Up, 8)},  // Meta
      // Esc O with a modifier
      {"\x1bO5A", Key::modified(Key::Up, Ctrl)},
      {"\x1bO1;2P", Key::modified(Key::F1, Shift)},
      {"\x1bO2R", Key::modified(Key::extended(61), Shift)},
      // rxvt
      {"\x1b[a", Key::modified(Key::Up, Shift)},
      {"\x1bOd", Key::modified(Key::Left, Ctrl)},
      {"\x1b[21$", Key::modified(Key::F10, Shift)},
      {"\x1b[21^", Key::modified(Key::F10, Ctrl)},
      {"\x1b[3^", Key::modified(Key::Delete, Ctrl)},
      {"\x1b[3@", Key::modified(Key::Delete, Ctrl + Shift)},
      // kitty: Esc [ character ; modifiers u
      {"\x1b[13;5u", Key::modified(Key::Enter, Ctrl)},
      {"\x1b[9;5u", Key::modified(Key::Tab, Ctrl)},
      {"\x1b[127;3u", Key::modified(Key::Backspace, Alt)},
      {"\x1b[97;5u", Key::modified("a", Ctrl)},
      {"\x1b\x1b[[A", Key::modified(Key::F1, Alt)},  // the Linux console's F1 after an Esc
      {"\x1b[9;6u", Key::modified(Key::ShiftTab, Ctrl)},
      {"\x1b[1;5Z", Key::modified(Key::ShiftTab, Ctrl)},
      {"\x1b[106;5:1u", Key::modified("j", Ctrl)},  // with its event type, a press
      // modifyOtherKeys: Esc [ 27 ; modifiers ; character ~
      {"\x1b[27;5;13~", Key::modified(Key::Enter, Ctrl)},
      {"\x1b[27;2;13~", Key::modified(Key::Enter, Shift)},
      {"\x1b[27;5;106~", Key::modified("j", Ctrl)},
      {"\x1b[27;3;120~", Key::modified("x", Alt)},
      // Esc and a key in one burst: the key with Alt
      {"\x1bx", Key::modified("x", Alt)},
      {"\x1b\r", Key::modified(Key::Enter, Alt)},
      {"\x1b\x1b[A", Key::modified(Key::Up, Alt)},
      {"\x1b\x1b[21~", Key::modified(Key::F10, Alt)},
      {"\x1b\x1b[1;5A", Key::modified(Key::Up, Alt + Ctrl)},  // Esc adds Alt to its modifiers
      {"\x1b\xc3\xa9", Key::modified("\x82", Alt)},
  };
  KeyDecoder decoder;
  std::set<std::string> codes;
  for (const auto& c : cases) {
    EXPECT_EQ(decodeBurst(decoder, c.bytes), Keys{c.key}) << testing::PrintToString(c.bytes);
    codes.insert(c.key);
  }
  // None can be typed, and none is a key of the form's table.
  for (const std::string& code : codes) EXPECT_GT(code.size(), 1u);
  for (const std::string& plain :
       {Key::Tab, Key::Enter, Key::Down, Key::ShiftTab, Key::Up, Key::Left, Key::Right, Key::Delete,
        Key::Backspace, Key::Insert, Key::F10})
    EXPECT_EQ(codes.count(plain), 0u) << testing::PrintToString(plain);
}

// xterm's forms carry the character typed, so with Shift alone they type it; kitty's carry the
// unshifted key, and only the shifted key it may report beside it is typed. Keys that type no
// character, and every other modifier, still give a key of their own.
TEST(KeyDecoder, TypesTheCharacterOfAKeyPressedWithShiftAlone) {
  using namespace Key::Modifier;
  const struct {
    bool kitty;  // the terminal speaks kitty's keyboard protocol
    const char* bytes;
    std::string key;
  } cases[] = {
      // xterm's modifyOtherKeys level 2, and its formatOtherKeys form
      {false, "\x1b[27;2;65~", "A"},
      {false, "\x1b[27;2;33~", "!"},  // Shift-1
      {false, "\x1b[27;2;58~", ":"},  // Shift-;
      {false, "\x1b[27;2;32~", " "},
      {false, "\x1b[27;2;201~", "\x90"},  // É, as code page 437 has it
      {false, "\x1b[27;66;65~", "A"},     // with Caps Lock
      {false, "\x1b[65;2u", "A"},
      {false, "\x1b[38;2u", "&"},
      {false, "\x1b[27;2;13~", Key::modified(Key::Enter, Shift)},
      {false, "\x1b[27;2;127~", Key::modified(Key::Backspace, Shift)},
      {false, "\x1b[27;2;27~", Key::modified(Key::Escape, Shift)},
      {false, "\x1b[27;2;9~", Key::ShiftTab},
      {false, "\x1b[27;6;65~", Key::modified("A", Ctrl + Shift)},
      {false, "\x1b[27;3;97~", Key::modified("a", Alt)},
      {false, "\x1b[27;9;97~", Key::modified("a", 8)},  // Super (Meta in xterm's words)
      {false, "\x1b[27;2;8364~", ""},                   // the euro sign: not in code page 437
      {false, "\x1b[57414;2u", Key::modified(Key::Enter, Shift)},  // Shift with the keypad
      // kitty: the unshifted key, and with alternate keys reported, the shifted one
      {true, "\x1b[97;2u", Key::modified("a", Shift)},
      {true, "\x1b[97:65;2u", "A"},
      {true, "\x1b[49:33;2u", "!"},
      {true, "\x1b[59:58;2u", ":"},
      {true, "\x1b[97::1092;2u", Key::modified("a", Shift)},  // a base layout key only
      {true, "\x1b[97:65;6u", Key::modified("a", Ctrl + Shift)},
      {true, "\x1b[97:65;4u", Key::modified("a", Alt + Shift)},
      {true, "\x1b[13;2u", Key::modified(Key::Enter, Shift)},
      {true, "\x1b[57414;2u", Key::modified(Key::Enter, Shift)},
      {true, "\x1b[127;2u", Key::modified(Key::Backspace, Shift)},
      {true, "\x1b[97;9u", Key::modified("a", 8)},  // Super
      {true, "\x1b[48;3u", Key::F10},               // Alt-0
      {false, "\x1b[97:65;2u", "A"},                // a reported shifted key types anywhere
      // Text, as AltGr and plain keys send it, types under either protocol
      {true, "A", "A"},
      {true, "\xc3\xa9", "\x82"},
      {true, "@", "@"},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    decoder.setKittyKeys(c.kitty);
    EXPECT_EQ(decodeBurst(decoder, c.bytes), c.key.empty() ? Keys{} : Keys{c.key})
        << testing::PrintToString(c.bytes) << (c.kitty ? " (kitty)" : "");
  }
}

// Ctrl-C, Ctrl-\ and Ctrl-Z keep their meaning where the terminal sends them as sequences
// (kitty's protocol, xterm's modifyOtherKeys level 2) instead of the control characters that
// the terminal driver turns into signals.
TEST(KeyDecoder, GivesCtrlCBackslashAndZTheirSignalsInEveryForm) {
  const struct {
    const char* bytes;
    int signal;
  } cases[] = {
      {"\x1b[99;5u", SIGINT},    {"\x1b[92;5u", SIGQUIT},    {"\x1b[122;5u", SIGTSTP},
      {"\x1b[27;5;99~", SIGINT}, {"\x1b[27;5;92~", SIGQUIT}, {"\x1b[27;5;122~", SIGTSTP},
      {"\x1b[99;69u", SIGINT},   {"\x1b[27;5;67~", SIGINT},  {"\x1b[99;5:2u", SIGINT},
      {"\x1b[99;5:3u", 0},       {"\x1b[99;6u", 0},          {"\x1b[99;7u", 0},
      {"\x1b[99;3u", 0},         {"\x1b[120;5u", 0},         {"\x1b[99;13u", 0},
  };
  for (const bool kitty : {false, true}) {
    KeyDecoder decoder;
    decoder.setKittyKeys(kitty);
    for (const auto& c : cases) {
      const DecodedKey decoded = decoder.decode(c.bytes, true);
      EXPECT_EQ(decoded.length, std::string(c.bytes).size()) << testing::PrintToString(c.bytes);
      EXPECT_EQ(decoded.signal, c.signal) << testing::PrintToString(c.bytes);
      if (c.signal != 0) {
        EXPECT_EQ(decoded.key, KeyPress{}) << testing::PrintToString(c.bytes);
      }
    }
  }
}

TEST(KeyDecoder, ReadsTheTerminalsAnswersApartFromKeys) {
  using Kind = TerminalReport::Kind;
  const struct {
    const char* bytes;
    std::optional<TerminalReport> report;
  } cases[] = {
      {"\x1b[?1u", TerminalReport{Kind::KeyboardFlags, 1}},
      {"\x1b[?u", TerminalReport{Kind::KeyboardFlags, 0}},
      {"\x1b[>4;2m", TerminalReport{Kind::ModifyOtherKeys, 2}},
      {"\x1b[>4;0m", TerminalReport{Kind::ModifyOtherKeys, 0}},
      {"\x1b[>4m", TerminalReport{Kind::ModifyOtherKeys, -1}},
      {"\x1b[?1036;2$y", TerminalReport{Kind::PrivateMode, 1036, 2}},
      {"\x1b[?1036;0$y", TerminalReport{Kind::PrivateMode, 1036, 0}},
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", TerminalReport{Kind::DeviceAttributes, 64}},
      {"\x1b[?1;2c", TerminalReport{Kind::DeviceAttributes, 1}},
      {"\x1b[?6c", TerminalReport{Kind::DeviceAttributes, 6}},
      // the cursor's style, and other settings or none, which are no key either
      {"\x1bP1$r2 q\x1b\\", TerminalReport{Kind::CursorStyle, 2}},
      {"\x1bP0$r4 q\x1b\\", TerminalReport{Kind::CursorStyle, 4}},
      {"\x1bP1$r q\x1b\\", TerminalReport{Kind::CursorStyle, 0}},
      {"\x1bP1$r0;1m\x1b\\", std::nullopt},
      {"\x1bP0$r\x1b\\", std::nullopt},
      {"\x1b[>1;2m", std::nullopt},  // a setting the program does not ask about
      {"\x1b[1;2c", std::nullopt},   // no private marker: no answer to a question
      {"\x1b[12;5u", std::nullopt},
  };
  KeyDecoder decoder;
  for (const auto& c : cases) {
    const DecodedKey decoded = decoder.decode(c.bytes, true);
    EXPECT_EQ(decoded.length, std::string(c.bytes).size()) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.report, c.report) << testing::PrintToString(c.bytes);
    if (c.report) {
      EXPECT_EQ(decoded.key, KeyPress{}) << testing::PrintToString(c.bytes);
    }
  }
  // An answer split between reads is awaited; one right after an Esc keeps the Esc a key.
  for (const char* start : {"\x1b[?1036;2$", "\x1bP", "\x1bP1", "\x1bP1$", "\x1bP1$r2 q\x1b"})
    EXPECT_EQ(decoder.decode(start, false).length, 0u) << testing::PrintToString(start);
  // Esc and P alone is Alt-P, which types nothing; a report cut short types nothing either.
  EXPECT_EQ(decodeBurst(decoder, "\x1bP"), Keys{Key::modified("P", Key::Modifier::Alt)});
  EXPECT_EQ(decodeBurst(decoder, "\x1bP1$r2 q"), Keys{});
  const DecodedKey esc = decoder.decode("\x1b\x1b[?1u", true);
  EXPECT_EQ(esc.length, 1u);
  EXPECT_EQ(esc.key, KeyPress(Key::Escape));
}

// The report of the cursor's position has the form of F3 with modifiers: it is the report only
// while one is awaited, and F3 with Ctrl otherwise.
TEST(KeyDecoder, ReadsTheCursorPositionOnlyWhileItIsAwaited) {
  using Kind = TerminalReport::Kind;
  KeyDecoder decoder;
  EXPECT_EQ(decodeBurst(decoder, "\x1b[12;5R"), Keys{Key::modified(Key::extended(61), 4)});
  decoder.setCursorReports(true);
  const struct {
    const char* bytes;
    std::optional<TerminalReport> report;
  } cases[] = {
      {"\x1b[12;5R", TerminalReport{Kind::CursorPosition, 12, 5}},
      {"\x1b[1;80R", TerminalReport{Kind::CursorPosition, 1, 80}},
      {"\x1b[0;5R", std::nullopt},  // no row 0
      {"\x1b[12R", std::nullopt},   // F3, no report
      {"\x1b[?1u", TerminalReport{Kind::KeyboardFlags, 1}},
  };
  for (const auto& c : cases) {
    const DecodedKey decoded = decoder.decode(c.bytes, true);
    EXPECT_EQ(decoded.length, std::string(c.bytes).size()) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.report, c.report) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(decoder.decode("\x1b[12;5", false).length, 0u) << "a report split between reads";
}

TEST(KeyDecoder, TakesAModifiedFormWithoutModifiersForThePlainKey) {
  const struct {
    const char* bytes;
    std::string key;
  } cases[] = {
      // Shift on Tab is Shift-Tab; a form with no modifier, or only Caps Lock or Num Lock, is
      // the plain key; Alt-0 in any form is F10
      {"\x1b[9;2u", Key::ShiftTab},  {"\x1b[27;2;9~", Key::ShiftTab}, {"\x1b[1;2Z", Key::ShiftTab},
      {"\x1b[13u", Key::Enter},      {"\x1b[13;1u", Key::Enter},      {"\x1b[27u", Key::Escape},
      {"\x1b[27;1;13~", Key::Enter}, {"\x1b[1;1A", Key::Up},          {"\x1b[3;1~", Key::Delete},
      {"\x1b[1;65A", Key::Up},  // Caps Lock
      {"\x1b[97;129u", "a"},    // Num Lock
      {"\x1b[57399u", "0"},     // the kitty keypad
      {"\x1b[57414u", Key::Enter},   {"\x1b[48;3u", Key::F10},        {"\x1b[27;3;48~", Key::F10},
  };
  KeyDecoder decoder;
  for (const auto& c : cases)
    EXPECT_EQ(decodeBurst(decoder, c.bytes), Keys{c.key}) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, TakesAReleasedKeyForNoKey) {
  KeyDecoder decoder;
  EXPECT_EQ(decodeBurst(decoder, "\x1b[97;5:3u"), Keys{});
  EXPECT_EQ(decodeBurst(decoder, "\x1b[97;5:2u"), Keys{Key::modified("a", Key::Modifier::Ctrl)});
}

TEST(KeyDecoder, SplitsABurstIntoItsKeys) {
  KeyDecoder decoder;
  EXPECT_EQ(decodeBurst(decoder, "ab\x1b[Dc\r\x1b[3~\x7f"),
            (Keys{"a", "b", Key::Left, "c", Key::Enter, Key::Delete, Key::Backspace}));
  EXPECT_EQ(decodeBurst(decoder, "\x1b\x1b\t"), (Keys{Key::Escape, Key::modified(Key::Tab, 2)}));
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
  EXPECT_EQ(esc.key, KeyPress(Key::Escape));
  EXPECT_EQ(decoder.decode("0", false).key, KeyPress("0"));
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
