/*
 * Draws the fixed title screen: two centred lines and two full-width rules, each at its own row
 * and in its own colour.
 */
#include "flow/title_screen.h"

#include <string>

#include "platform/console/palette.h"

namespace morvantic {

namespace {
const std::string kRuleLine(79, static_cast<char>(205));
}  // namespace

int centringBlanks(int length) {
  // length / 2 is whole or lies halfway; a half goes to the even neighbour.
  int half = length / 2;
  // Length 35 gives 17.5, which goes to 18 and leaves 22 blanks; length 33 gives 16.5, which stays
  // at 16 and leaves 24.
  if (length % 2 != 0 && half % 2 != 0) ++half;
  return 40 - half;
}

void centreLine(Console& console, std::string_view text) {
  // A text longer than 81 characters would make the count negative, and the cast would turn it
  // into a huge size.
  std::string line(static_cast<std::size_t>(centringBlanks(static_cast<int>(text.size()))), ' ');
  line += text;
  console.writeText(line, true);
}

void showTitle(Console& console) {
  console.placeCursor(1, 1);
  console.setColours(colour::kBrightWhite);
  centreLine(console, kTitle);
  console.placeCursor(2, 1);
  console.setColours(colour::kLightGreen);
  centreLine(console, kCreditLine);
  console.placeCursor(4, 1);
  console.setColours(colour::kDarkGrey);
  console.writeText(kRuleLine, true);
  console.placeCursor(10, 1);
  console.setColours(colour::kDarkGrey);
  console.writeText(kRuleLine, true);
}

}  // namespace morvantic
