/*
 * Builds one self-contained colour sequence per cell: the leading 0 resets whatever an earlier
 * cell set.
 */
#include "platform/terminal/terminal_colours.h"

namespace morvantic {

std::string sgrOf(const Cell& cell, bool sixteenColours) {
  const int foreground = terminalColourOf(cell.foreground & 15);
  const int background = terminalColourOf(cell.background & 7);
  const bool bright = foreground >= 8;
  std::string sgr = "\x1b[0;";
  // Foreground 12 maps to 9: 91 with sixteen colours, otherwise 31;1.
  if (bright && sixteenColours) {
    sgr += std::to_string(90 + (foreground - 8));
  } else {
    sgr += std::to_string(30 + (foreground & 7));
    if (bright) sgr += ";1";
  }
  sgr += ";" + std::to_string(40 + background);
  if (cell.blink) sgr += ";5";
  sgr += "m";
  return sgr;
}

}  // namespace morvantic
