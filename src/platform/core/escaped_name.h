#pragma once

#include <string>
#include <string_view>

namespace morvantic {

// The text as a message on a terminal may show it: a control character (C0, DEL or C1) and
// each byte that is no well-formed UTF-8 is written as a backslash and three octal digits
// ("\033" for ESC), a backslash as two; every other character is kept as it is. So a name
// can neither act on the user's terminal nor read as another name.
std::string escapedName(std::string_view text);

}  // namespace morvantic
