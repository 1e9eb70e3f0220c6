#pragma once

#include <string>
#include <vector>

namespace morvantic {

// The lines of a text ended by CR LF (a listing, a CSV), without their ends; what follows the
// last CR LF, where anything does, is the last line.
inline std::vector<std::string> crlfLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace morvantic
