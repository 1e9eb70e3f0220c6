/*
 * Sets the dot to its first character and times its first advance from now.
 */
#include "analysis/progress_indicator.h"

namespace morvantic {

void ProgressIndicator::start(Console& console) {
  charIndex = 1;
  lastAdvance = console.clockSeconds();
}

}  // namespace morvantic
