#include "platform/terminal/size_notice.h"

#include <cstddef>

namespace morvantic {

namespace {

using Words = std::vector<std::string>;

// The words joined by blanks into lines of at most `columns` characters. A word longer than a
// line stands on a line of its own.
std::vector<std::string> wrapped(const Words& words, int columns) {
  const std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : 1;
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= width)
      lines.back() += " " + word;
    else
      lines.push_back(word);
  }
  return lines;
}

}  // namespace

std::vector<std::string> sizeNoticeLines(int columns, int rows) {
  // A size is one word, so that a line never ends between its figures.
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  const Words wordings[] = {
      {"Morvantic", "needs", "a", "window", "of", "at", "least", "80 x 24", "(this", "one", "is",
       size + ")"},
      {"Morvantic", "needs", "80 x 24,", "not", size},
      {"Needs", "80x24,", "is", std::to_string(columns) + "x" + std::to_string(rows)},
  };
  for (const Words& wording : wordings) {
    std::vector<std::string> lines = wrapped(wording, columns);
    if (static_cast<int>(lines.size()) <= rows) return lines;
  }
  return wrapped(wordings[2], columns);
}

}  // namespace morvantic
