/*
 * Builds strings of text and escape sequences and leaves the sending to the caller. The printout
 * takes two passes over the screen: the first finds the last row worth writing, the second writes
 * the rows down to it.
 */
#include "platform/terminal/screen_printout.h"

#include "platform/core/code_page_437.h"
#include "platform/terminal/terminal_colours.h"

namespace morvantic {

namespace {

bool isBlankGlyph(std::uint8_t character) {
  return character == ' ' || character == 0 || character == 255;
}

bool showsSomething(const Cell& cell) {
  return !isBlankGlyph(cell.character) || cell.background != 0;
}

// 0 means an empty row, as columns count from 1.
int lastShownColumn(const Screen& screen, int row) {
  for (int column = kScreenColumns; column >= 1; --column)
    if (showsSomething(screen.at(row, column))) return column;
  return 0;
}

}  // namespace

std::string screenPrintout(const Screen& screen, const PrintoutStyle& style) {
  int lastRow = 0;
  for (int row = 1; row <= kScreenRows; ++row)
    if (lastShownColumn(screen, row) > 0) lastRow = row;

  std::string out = "\x1b[0m\x1b[H";
  for (int row = 1; row <= lastRow; ++row) {
    bool first = true;
    Cell previous;
    for (int column = 1; column <= style.columns && column <= kScreenColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      Cell colours = cell;
      // With the character blanked, the comparison sees colours alone, so a run of equal colours
      // gets one sequence.
      colours.character = ' ';
      if (first || colours != previous) out += sgrOf(colours, style.sixteenColours);
      first = false;
      previous = colours;
      out +=
          style.utf8 ? cp437ToUtf8(cell.character) : std::string(1, cp437ToAscii(cell.character));
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

std::string scrollIntoHistory(int rows, int terminalRows) {
  if (rows <= 0 || terminalRows <= 0) return {};
  // A line feed scrolls only from the bottom row: 3 rows of 24 give a move to 24;1, then three
  // line feeds.
  return "\x1b[0m\x1b[" + std::to_string(terminalRows) + ";1H" +
         std::string(static_cast<std::size_t>(rows), '\n');
}

}  // namespace morvantic
