#pragma once

#include <string>

#include "platform/console/screen.h"

namespace morvantic {

struct PrintoutStyle {
  bool utf8 = true;            // code page 437 glyphs as UTF-8; ASCII stand-ins otherwise
  bool sixteenColours = true;  // see sgrOf
};

// The screen as text for a terminal's normal screen, written once the program has left the
// full-screen mode (which wipes what it drew): the screen cleared, rows 1 to the last row
// that shows anything, each up to its last visible cell in its colours, the attributes reset
// and a line end, so that the shell's prompt comes on the row below. A cell shows something
// when it holds a character other than a blank or its background is not black.
std::string screenPrintout(const Screen& screen, const PrintoutStyle& style);

}  // namespace morvantic
