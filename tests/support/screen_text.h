#pragma once

#include <string>

#include "platform/console/screen.h"

namespace morvantic {

// The characters of a row of the model (or of columns first..last of it), to compare by eye.
inline std::string rowText(const Screen& screen, int row, int first = 1,
                           int last = kScreenColumns) {
  std::string text;
  for (int column = first; column <= last; ++column)
    text += static_cast<char>(screen.at(row, column).character);
  return text;
}

}  // namespace morvantic
