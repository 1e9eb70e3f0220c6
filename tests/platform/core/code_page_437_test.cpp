#include "platform/core/code_page_437.h"

#include <gtest/gtest.h>

namespace morvantic {
namespace {

TEST(CodePage437, MapsEveryCodeToItsGlyphAndBack) {
  const struct {
    int code;
    char32_t unicode;
    char ascii;
  } cases[] = {
      {0x01, U'☺', 'o'}, {0x18, U'↑', '^'},      {'A', U'A', 'A'},  {0x7F, U'⌂', '^'},
      {0x82, U'é', 'e'}, {0xB3, U'│', '|'},      {0xC4, U'─', '-'}, {0xCD, U'═', '='},
      {0xC9, U'╔', '+'}, {0xDB, U'█', '#'},      {0xE1, U'ß', 'B'}, {0xF9, U'∙', '.'},
      {0xFA, U'·', '.'}, {0xFF, U'\u00A0', ' '},
  };
  for (const auto& c : cases) {
    const auto code = static_cast<std::uint8_t>(c.code);
    EXPECT_EQ(cp437ToUnicode(code), c.unicode) << c.code;
    EXPECT_EQ(cp437ToAscii(code), c.ascii) << c.code;
  }
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    EXPECT_EQ(cp437FromUnicode(cp437ToUnicode(byte)), byte)
        << "the glyphs are all different: " << code;
    EXPECT_GE(cp437ToAscii(byte), ' ') << code;
    EXPECT_LE(cp437ToAscii(byte), '~') << code;
  }
  EXPECT_EQ(cp437FromUnicode(U'€'), std::nullopt);
}

TEST(CodePage437, WritesGlyphsAsUtf8) {
  EXPECT_EQ(cp437ToUtf8(0xCD), "\xe2\x95\x90");
  EXPECT_EQ(cp437ToUtf8(0x82), "\xc3\xa9");
  EXPECT_EQ(cp437ToUtf8('x'), "x");
  EXPECT_EQ(cp437ToUtf8(0), " ");  // the blank of a cell never written to
}

}  // namespace
}  // namespace morvantic
