#include "platform/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace morvantic {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

// The words of the text with the points and brackets around the figures set apart, so that
// "80x24," reads as the figures 80 and 24.
std::vector<std::string> figuresOf(const std::string& text) {
  std::string spaced;
  for (char c : text) spaced += (c >= '0' && c <= '9') ? c : ' ';
  std::istringstream words(spaced);
  std::vector<std::string> figures;
  for (std::string word; words >> word;) figures.push_back(word);
  return figures;
}

// In every window of 20 columns or more the notice is whole: it fits the window's width and
// rows, and it names the size needed and the window's own size, in that order.
TEST(SizeNotice, FitsEveryWindowOfTwentyColumnsOrMoreWhole) {
  for (int columns = 20; columns <= 200; ++columns)
    for (int rows = 1; rows <= 60; ++rows) {
      if (columns >= 80 && rows >= 24) continue;
      const std::vector<std::string> lines = sizeNoticeLines(columns, rows);
      const std::string where = std::to_string(columns) + " x " + std::to_string(rows);
      ASSERT_FALSE(lines.empty()) << where;
      ASSERT_LE(static_cast<int>(lines.size()), rows) << where;
      for (const std::string& line : lines) {
        ASSERT_LE(static_cast<int>(line.size()), columns) << where << ": " << line;
        ASSERT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << where;
      }
      const std::vector<std::string> figures = {"80", "24", std::to_string(columns),
                                                std::to_string(rows)};
      ASSERT_EQ(figuresOf(joined(lines)), figures) << where << ": " << joined(lines);
    }
}

TEST(SizeNotice, IsOneSentenceWhereItFitsAndWrapsAtBlanksOrShortensWhereNot) {
  const struct {
    int columns, rows;
    std::vector<std::string> lines;
  } cases[] = {
      {70, 20, {"Morvantic needs a window of at least 80 x 24 (this one is 70 x 20)"}},
      {120, 10, {"Morvantic needs a window of at least 80 x 24 (this one is 120 x 10)"}},
      {60, 20, {"Morvantic needs a window of at least 80 x 24 (this one is", "60 x 20)"}},
      {20, 10, {"Morvantic needs a", "window of at least", "80 x 24 (this one is", "20 x 10)"}},
      {20, 3, {"Morvantic needs", "80 x 24, not 20 x 3"}},
      {20, 1, {"Needs 80x24, is 20x1"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sizeNoticeLines(c.columns, c.rows), c.lines) << c.columns << " x " << c.rows;
}

}  // namespace
}  // namespace morvantic
