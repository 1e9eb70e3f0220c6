/*
 * Checks the swap between the program's colour numbers and the terminal's, and the escape sequence
 * that sets one cell's colours.
 */
#include "platform/terminal/terminal_colours.h"

#include <gtest/gtest.h>

namespace morvantic {
namespace {

// Bits 0 and 2 change places while bits 1 and 3 stay: 1 becomes 4, 3 becomes 6, and 9 (8 + 1)
// becomes 12 (8 + 4).
TEST(TerminalColours, SwapsBlueAndRedAndKeepsBrightness) {
  const struct {
    int program, terminal;
  } cases[] = {{0, 0}, {1, 4},  {2, 2},   {3, 6},   {4, 1},  {5, 5},   {6, 3},   {7, 7},
               {8, 8}, {9, 12}, {10, 10}, {11, 14}, {12, 9}, {13, 13}, {14, 11}, {15, 15}};
  for (const auto& c : cases) {
    EXPECT_EQ(terminalColourOf(c.program), c.terminal) << c.program;
    EXPECT_EQ(terminalColourOf(c.terminal), c.program) << "the mapping is its own inverse";
  }
}

// With sixteen colours, 15 is 90 + 7 = 97; without them it is 37 followed by 1.
TEST(TerminalColours, SgrShowsBrightAsItsOwnColourOrAsBold) {
  const struct {
    Cell cell;
    bool sixteen;
    const char* sgr;
  } cases[] = {
      {{'x', 7, 0, false}, true, "\x1b[0;37;40m"},
      {{'x', 15, 0, false}, true, "\x1b[0;97;40m"},
      {{'x', 15, 0, false}, false, "\x1b[0;37;1;40m"},
      {{'x', 1, 7, false}, true, "\x1b[0;34;47m"},     // blue on white
      {{'x', 11, 0, true}, true, "\x1b[0;96;40;5m"},   // light cyan, blinking
      {{'x', 8, 4, false}, false, "\x1b[0;30;1;41m"},  // dark grey on red
  };
  for (const auto& c : cases) EXPECT_EQ(sgrOf(c.cell, c.sixteen), c.sgr);
}

}  // namespace
}  // namespace morvantic
