#pragma once

#include "platform/console/console.h"

namespace morvantic {

// The form's colour pairs. Each also selects border 0, except the key colours, which change
// foreground and background only.
inline void useLabelColours(Console& console) {
  console.setColours(3, 0, 0);
}
inline void useValueColours(Console& console) {
  console.setColours(2, 0, 0);
}
inline void useHighlightColours(Console& console) {
  console.setColours(1, 7, 0);
}
inline void useStatusColours(Console& console) {
  console.setColours(3, 0, 0);
}
inline void useKeyColours(Console& console) {
  console.setColours(14, 0);
}

}  // namespace morvantic
