#include "platform/core/utf8_characters.h"

#include <gtest/gtest.h>

#include <optional>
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

TEST(Utf8Characters, ReadsFromThePositionGiven) {
  constexpr std::string_view kText = "a\xc3\xa9\xe2\x82";
  EXPECT_EQ(utf8CharacterAt(kText, 1).codePoint, U'é');
  EXPECT_TRUE(utf8CharacterAt(kText, 3).cut);
  EXPECT_EQ(utf8CharacterAt(kText, 4).codePoint, std::nullopt);  // a continuation byte alone
  EXPECT_FALSE(utf8CharacterAt(kText, 4).cut);
}

}  // namespace
}  // namespace morvantic
