/*
 * Compares the whole answer, so "YY" or an empty one excludes nothing.
 */
#include "analysis/gif_filter.h"

namespace morvantic {

bool excludesGif(std::string_view answer) {
  return answer.size() == 1 && (answer[0] == 'Y' || answer[0] == 'y');
}

}  // namespace morvantic
