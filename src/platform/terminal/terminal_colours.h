#pragma once

#include <string>

#include "platform/console/screen.h"

namespace morvantic {

// The text screen numbers its colours blue = 1, red = 4; the terminal's palette has red = 1,
// blue = 4. Swapping bits 0 and 2 turns one numbering into the other (in both directions);
// bit 3, brightness, stays.
constexpr int terminalColourOf(int colour) {
  return (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

// The SGR sequence that shows a cell's colours and blink. With sixteen colours a bright
// foreground is its own colour (90-97); otherwise it is the base colour in bold.
std::string sgrOf(const Cell& cell, bool sixteenColours);

}  // namespace morvantic
