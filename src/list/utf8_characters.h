#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace morvantic::list {

// One character of a host name read as UTF-8: its code point and the bytes it takes, or no code
// point and one byte where no well-formed sequence starts (a stray or cut byte, an overlong
// form, a surrogate, a value beyond U+10FFFF).
struct Utf8Character {
  std::optional<char32_t> codePoint;
  std::size_t length = 1;
};

// The character that starts at the position, which lies inside the text.
Utf8Character utf8CharacterAt(std::string_view text, std::size_t position);

}  // namespace morvantic::list
