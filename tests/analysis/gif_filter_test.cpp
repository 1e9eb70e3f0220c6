#include "analysis/gif_filter.h"

#include <gtest/gtest.h>

namespace morvantic {
namespace {

TEST(ExcludesGif, OnlyTheAnswerYInEitherCase) {
  EXPECT_TRUE(excludesGif("Y"));
  EXPECT_TRUE(excludesGif("y"));
  for (const char* answer : {"N", "n", "", " ", "YES", "Y ", "j"})
    EXPECT_FALSE(excludesGif(answer)) << answer;
}

TEST(ContainsGifMark, FindsTheCapitalsAnywhere) {
  const struct {
    const char* line;
    bool found;
  } cases[] = {
      {"PICTURE.GIF", true},
      {"A.GIFT", true},  // inside a longer word
      {"..GIF", true},
      {".GI.GIF x", true},
      {".GIF", true},
      {"PICTURE.gif", false},
      {"PICTURE.Gif", false},
      {"PICTURE GIF      4804 09-29-93", false},  // the listing's own columns hold no point
      {".GI", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(containsGifMark(c.line), c.found) << c.line;
}

}  // namespace
}  // namespace morvantic
