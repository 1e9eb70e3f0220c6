#include "platform/core/utf8_characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace morvantic {
namespace {

TEST(Utf8Characters, TakesWellFormedCharactersAndRefusesEveryOtherSequenceByteByByte) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view text;
    std::optional<char32_t> codePoint;
    std::size_t length;
    bool cut;
  } cases[] = {
      {"a"sv, U'a', 1, false},
      {"\0"sv, U'\0', 1, false},
      {"\xc2\x80"sv, 0x80, 2, false},  // the first of two bytes
      {"\xdf\xbf"sv, 0x7FF, 2, false},
      {"\xe0\xa0\x80"sv, 0x800, 3, false},   // the first of three
      {"\xed\x9f\xbf"sv, 0xD7FF, 3, false},  // the last before the surrogates
      {"\xee\x80\x80"sv, 0xE000, 3, false},  // the first after them
      {"\xf0\x90\x80\x80"sv, 0x10000, 4, false},
      {"\xf4\x8f\xbf\xbf"sv, 0x10FFFF, 4, false},
      {"\xc3\xa9x"sv, U'é', 2, false},         // the bytes after a character are not its own
      {"\xc0\xaf"sv, std::nullopt, 1, false},  // "/" in an overlong form
      {"\xc1\xbf"sv, std::nullopt, 1, false},
      {"\xe0\x83\xa9"sv, std::nullopt, 1, false},      // "é" in three bytes
      {"\xf0\x8f\xbf\xbf"sv, std::nullopt, 1, false},  // U+FFFF in four
      {"\xed\xa0\x80"sv, std::nullopt, 1, false},      // a surrogate (U+D800)
      {"\xed\xbf\xbf"sv, std::nullopt, 1, false},      // and the last one
      {"\xf4\x90\x80\x80"sv, std::nullopt, 1, false},  // beyond U+10FFFF
      {"\xf5\x80\x80\x80"sv, std::nullopt, 1, false},
      {"\xff"sv, std::nullopt, 1, false},
      {"\x80"sv, std::nullopt, 1, false},          // a continuation byte with no lead
      {"\xe2\x28\xa1"sv, std::nullopt, 1, false},  // broken at its second byte
      {"\xe2\x82\x28"sv, std::nullopt, 1, false},  // and at its third
      {"\xc3"sv, std::nullopt, 1, true},           // the text ends inside a character
      {"\xe2\x82"sv, std::nullopt, 1, true},
      {"\xf0\x9f\x98"sv, std::nullopt, 1, true},
      {"\xe0"sv, std::nullopt, 1, true},
      {"\xed\xa0"sv, std::nullopt, 1, false},  // no byte can make a surrogate whole
  };
  for (const auto& c : cases) {
    const Utf8Character character = utf8CharacterAt(c.text, 0);
    const std::string shown = testing::PrintToString(std::string(c.text));
    EXPECT_EQ(character.codePoint, c.codePoint) << shown;
    EXPECT_EQ(character.length, c.length) << shown;
    EXPECT_EQ(character.cut, c.cut) << shown;
  }
}

// The shortest form of a code point, written by the plain rule of the encoding.
std::string encoded(char32_t codePoint) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (codePoint < 0x80) return std::string(1, byte(codePoint));
  if (codePoint < 0x800) return {byte(0xC0 | codePoint >> 6), byte(0x80 | (codePoint & 0x3F))};
  if (codePoint < 0x10000)
    return {byte(0xE0 | codePoint >> 12), byte(0x80 | ((codePoint >> 6) & 0x3F)),
            byte(0x80 | (codePoint & 0x3F))};
  return {byte(0xF0 | codePoint >> 18), byte(0x80 | ((codePoint >> 12) & 0x3F)),
          byte(0x80 | ((codePoint >> 6) & 0x3F)), byte(0x80 | (codePoint & 0x3F))};
}

bool isScalarValue(char32_t codePoint) {
  return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// The character at the start of the text by the plain rule: the lead byte's high bits give the
// length, each byte after it is 10xxxxxx, and the value must be a scalar value whose shortest
// form the bytes are. Nothing where the text does not hold such a character.
struct PlainReading {
  std::optional<char32_t> codePoint;
  std::size_t length = 1;
  bool cut = false;  // the text ends early, and continuation bytes would complete it
};

PlainReading plainReading(const std::string& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80       ? 1
                             : lead >> 5 == 6  ? 2
                             : lead >> 4 == 14 ? 3
                             : lead >> 3 == 30 ? 4
                                               : 0;
  if (length == 0) return {};
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t at = 1; at < std::min(length, text.size()); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return {};
    value = value << 6 | (static_cast<unsigned char>(text[at]) & 0x3F);
  }
  if (text.size() < length) {
    // The first two bytes settle whether a form is overlong, a surrogate or too large.
    const PlainReading completed = plainReading(text + std::string(length - text.size(), '\x80'));
    return {std::nullopt, 1, completed.codePoint.has_value()};
  }
  if (!isScalarValue(value) || encoded(value) != text.substr(0, length)) return {};
  return {value, length, false};
}

// Against the plain rule, on every scalar value and on every text of two bytes, every one of
// three that starts a three-byte form, and those of four that start a four-byte form with each
// second byte.
TEST(Utf8Characters, AgreesWithThePlainRuleOnEveryShortText) {
  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    if (!isScalarValue(codePoint)) continue;
    const std::string bytes = encoded(codePoint);
    const Utf8Character character = utf8CharacterAt(bytes, 0);
    ASSERT_EQ(character.codePoint, codePoint);
    ASSERT_EQ(character.length, bytes.size());
  }
  const auto agrees = [](const std::string& text) {
    const Utf8Character character = utf8CharacterAt(text, 0);
    const PlainReading plain = plainReading(text);
    return character.codePoint == plain.codePoint && character.length == plain.length &&
           character.cut == plain.cut;
  };
  std::string text;
  for (int first = 0; first <= 0xFF; ++first)
    for (int second = 0; second <= 0xFF; ++second) {
      text = {static_cast<char>(first), static_cast<char>(second)};
      ASSERT_TRUE(agrees(text)) << testing::PrintToString(text);
    }
  for (int first = 0xE0; first <= 0xEF; ++first)
    for (int second = 0; second <= 0xFF; ++second)
      for (int third = 0; third <= 0xFF; ++third) {
        text = {static_cast<char>(first), static_cast<char>(second), static_cast<char>(third)};
        ASSERT_TRUE(agrees(text)) << testing::PrintToString(text);
      }
  for (int first = 0xF0; first <= 0xF7; ++first)
    for (int second = 0; second <= 0xFF; ++second)
      for (const char third : {'\x7f', '\x80', '\xbf', '\xc0'})
        for (const char* rest : {"", "\x80", "A"}) {
          text = std::string{static_cast<char>(first), static_cast<char>(second), third} + rest;
          ASSERT_TRUE(agrees(text)) << testing::PrintToString(text);
        }
}

TEST(Utf8Characters, ReadsFromThePositionGiven) {
  constexpr std::string_view kText = "a\xc3\xa9\xe2\x82";
  EXPECT_EQ(utf8CharacterAt(kText, 1).codePoint, U'é');
  EXPECT_TRUE(utf8CharacterAt(kText, 3).cut);
  EXPECT_EQ(utf8CharacterAt(kText, 4).codePoint, std::nullopt);  // a continuation byte alone
  EXPECT_FALSE(utf8CharacterAt(kText, 4).cut);
}

}  // namespace
}  // namespace morvantic
