#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace morvantic {

// Code page 437 as the text screen shows it: the control codes 1 to 31 and 127 are drawn as
// their glyphs (smileys, arrows, the house), code 0 as a blank and 255 as a no-break space.
char32_t cp437ToUnicode(std::uint8_t code);

// The byte whose glyph is this character, if code page 437 has one.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);

// The glyph as UTF-8, code 0 as a blank: what a UTF-8 terminal is sent for the cell.
std::string cp437ToUtf8(std::uint8_t code);

// The capital of a small letter where the code page has that capital (a to z, and pairs such as
// é and É, ñ and Ñ, σ and Σ); every other code as it is. The table is fixed: no locale decides.
std::uint8_t cp437Capital(std::uint8_t code);

// A printable ASCII stand-in for terminals that cannot show the glyph: the letter without its
// accent, "=" for the double rule, "+" for a corner, "#" for a block.
char cp437ToAscii(std::uint8_t code);

}  // namespace morvantic
