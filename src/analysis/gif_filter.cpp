#include "analysis/gif_filter.h"

#include <cstring>

namespace morvantic {

bool excludesGif(std::string_view answer) {
  return answer.size() == 1 && (answer[0] == 'Y' || answer[0] == 'y');
}

// Jumps from one point to the next: a listing line holds few of them.
bool containsGifMark(std::string_view line) {
  const char* p = line.data();
  const char* const end = p + line.size();
  while (end - p >= 4) {
    const void* point = std::memchr(p, '.', static_cast<std::size_t>(end - p - 3));
    if (!point) return false;
    p = static_cast<const char*>(point);
    if (p[1] == 'G' && p[2] == 'I' && p[3] == 'F') return true;
    ++p;
  }
  return false;
}

}  // namespace morvantic
