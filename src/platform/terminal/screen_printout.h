#pragma once

#include <string>

#include "platform/console/screen.h"

namespace morvantic {

struct PrintoutStyle {
  bool utf8 = true;              // code page 437 glyphs as UTF-8; ASCII stand-ins otherwise
  bool sixteenColours = true;    // see sgrOf
  int columns = kScreenColumns;  // the terminal's width, where it is narrower than the screen
};

// The screen as text for a terminal's normal screen, written once the program has left the
// full-screen mode (which wipes what it drew), from the top left corner: rows 1 to the last
// row that shows anything, every cell of each in its colours, then the attributes reset and a
// line end, so that the shell's prompt comes on the row below. A cell shows something when it
// holds a character other than a blank or its background is not black. The rows are whole,
// so that a terminal of other colours (black on white) shows them as the program did.
std::string screenPrintout(const Screen& screen, const PrintoutStyle& style);

// What scrolls the first `rows` rows of a terminal of `terminalRows` up and out of its screen,
// into the history where the terminal keeps one: line ends on its last row.
std::string scrollIntoHistory(int rows, int terminalRows);

}  // namespace morvantic
