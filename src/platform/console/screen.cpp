/*
 * Reads a row's cells back as unconverted bytes, both end columns included.
 */
#include "platform/console/screen.h"

namespace morvantic {

std::string Screen::rowText(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column)
    text += static_cast<char>(at(row, column).character);
  return text;
}

}  // namespace morvantic
