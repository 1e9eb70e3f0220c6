/*
 * Checks the code page conversions in both directions and its capital letters. Hand-picked rows
 * pin individual glyphs, while loops over all 256 codes check rules that must hold for the whole
 * table. The capitals test goes from Unicode to a code, capitalises that, and converts back, so it
 * also relies on the conversions the first test checks.
 */
#include "platform/core/code_page_437.h"

#include <gtest/gtest.h>

namespace morvantic {
namespace {

TEST(CodePage437, MapsEveryCodeToItsGlyphAndBack) {
  const struct {
    // An int, so that a failure prints the code as a number; a uint8_t would print as a character.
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
  // The counter is wider than a byte, which would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    // If two codes shared a glyph, the way back could give only one of them and the other would
    // fail here.
    EXPECT_EQ(cp437FromUnicode(cp437ToUnicode(byte)), byte)
        << "the glyphs are all different: " << code;
    EXPECT_GE(cp437ToAscii(byte), ' ') << code;
    EXPECT_LE(cp437ToAscii(byte), '~') << code;
  }
  EXPECT_EQ(cp437FromUnicode(U'€'), std::nullopt);
}

TEST(CodePage437, WritesGlyphsAsUtf8) {
  // U+2550 takes three bytes in UTF-8, while U+00E9 below takes two.
  EXPECT_EQ(cp437ToUtf8(0xCD), "\xe2\x95\x90");
  EXPECT_EQ(cp437ToUtf8(0x82), "\xc3\xa9");
  EXPECT_EQ(cp437ToUtf8('x'), "x");
  EXPECT_EQ(cp437ToUtf8(0), " ");  // the blank of a cell never written to
}

TEST(CodePage437, CapitalsAreTheCodePagesOwnPairsAndNothingElse) {
  const struct {
    char32_t small, capital;
  } cases[] = {
      {U'a', U'A'},
      {U'z', U'Z'},
      {U'é', U'É'},
      {U'ü', U'Ü'},
      {U'ä', U'Ä'},
      {U'å', U'Å'},
      {U'ç', U'Ç'},
      {U'æ', U'Æ'},
      {U'ö', U'Ö'},
      {U'ñ', U'Ñ'},
      {U'σ', U'Σ'},
      {U'φ', U'Φ'},
      // Small letters whose capitals the code page lacks stay small.
      {U'ï', U'ï'},
      {U'â', U'â'},
      {U'ÿ', U'ÿ'},
      {U'ß', U'ß'},
      {U'µ', U'µ'},
      {U'π', U'π'},
      // Capitals, digits and signs stay as they are.
      {U'É', U'É'},
      {U'Σ', U'Σ'},
      {U'7', U'7'},
      {U'_', U'_'},
      {U'{', U'{'},
  };
  for (const auto& c : cases) {
    const auto small = cp437FromUnicode(c.small);
    // Stops the test here, because reading an empty optional below would be undefined.
    ASSERT_TRUE(small.has_value()) << static_cast<std::uint32_t>(c.small);
    EXPECT_EQ(cp437ToUnicode(cp437Capital(*small)), c.capital)
        << static_cast<std::uint32_t>(c.small);
  }
  for (int code = 0; code < 256; ++code) {
    const auto capital = cp437Capital(static_cast<std::uint8_t>(code));
    EXPECT_EQ(cp437Capital(capital), capital) << "a capital is its own capital: " << code;
  }
}

}  // namespace
}  // namespace morvantic
