#pragma once

#include <string>
#include <vector>

namespace morvantic {

// The notice shown in place of the screen in a window smaller than the screen needs, as the
// lines to write from the window's top left corner. The window's own size is in it. The whole
// sentence comes on one line where it fits, otherwise wrapped at its blanks; where the wrapped
// lines are more than the window's rows, a shorter wording is used, so that in any window of
// 20 columns or more every word of the notice is shown and no line is longer than the window
// is wide. Only a window narrower than that may cut it.
std::vector<std::string> sizeNoticeLines(int columns, int rows);

}  // namespace morvantic
