#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace morvantic {

// One character of a text read as strict UTF-8: its code point and the bytes it takes, or no
// code point and one byte where no well-formed sequence starts (a stray byte, an overlong form,
// a surrogate, a value beyond U+10FFFF, a sequence broken or cut short). Host names and the
// keys a terminal sends are read by this one rule.
struct Utf8Character {
  std::optional<char32_t> codePoint;
  std::size_t length = 1;
  // The text ends inside a sequence whose bytes so far are well-formed: more bytes may still
  // make it a character (there is then no code point, and the length is one).
  bool cut = false;
};

// The character that starts at the position, which lies inside the text.
Utf8Character utf8CharacterAt(std::string_view text, std::size_t position);

}  // namespace morvantic
