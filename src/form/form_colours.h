#pragma once

#include "platform/console/console.h"
#include "platform/console/palette.h"

namespace morvantic {

// The form's colour pairs. Each also selects a black border, except the key colours, which
// change foreground and background only.
inline void useLabelColours(Console& console) {
  console.setColours(colour::kCyan, colour::kBlack, colour::kBlack);
}
inline void useValueColours(Console& console) {
  console.setColours(colour::kGreen, colour::kBlack, colour::kBlack);
}
inline void useHighlightColours(Console& console) {
  console.setColours(colour::kBlue, colour::kWhite, colour::kBlack);
}
inline void useStatusColours(Console& console) {
  console.setColours(colour::kCyan, colour::kBlack, colour::kBlack);
}
inline void useKeyColours(Console& console) {
  console.setColours(colour::kYellow, colour::kBlack);
}

}  // namespace morvantic
