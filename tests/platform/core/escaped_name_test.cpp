#include "platform/core/escaped_name.h"

#include <gtest/gtest.h>

namespace morvantic {
namespace {

TEST(EscapedName, WritesControlsStrayBytesAndBackslashesInOctalAndKeepsTheRest) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"/home/me/disk 1/a.txt", "/home/me/disk 1/a.txt"},
      {"café/日本語/😀", "café/日本語/😀"},  // characters of any script stay
      {"\x1b[2J", "\\033[2J"},
      {"a\rb\nc\td\x7f", "a\\015b\\012c\\011d\\177"},
      {"\xc2\x9b"
       "2J",
       "\\302\\2332J"},                  // a C1 control, which some terminals obey
      {"caf\xe9", "caf\\351"},           // a Latin-1 byte, no UTF-8
      {"\xe2\x82", "\\342\\202"},        // a character cut short
      {"back\\slash", "back\\\\slash"},  // so that "\033" in a name cannot pass for ESC
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escapedName(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace morvantic
