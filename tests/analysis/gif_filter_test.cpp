#include "analysis/gif_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

TEST(ContainsGifMark, FindsTheMarkAtEveryPlaceAndNothingPastTheLineEnd) {
  for (std::size_t length = 4; length <= 70; ++length) {
    for (std::size_t place = 0; place + 4 <= length; ++place) {
      std::string bytes(length, 'x');
      bytes.replace(place, 4, ".GIF");
      const std::string_view line = bytes;
      EXPECT_TRUE(containsGifMark(line)) << length << " " << place;
      // The same bytes, the line ending inside the mark: the rest of the buffer is not the
      // line's.
      EXPECT_FALSE(containsGifMark(line.substr(0, place + 3))) << length << " " << place;
      bytes[place + 3] = 'f';
      EXPECT_FALSE(containsGifMark(line)) << length << " " << place;
    }
  }
}

}  // namespace
}  // namespace morvantic
