#include "list/list_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvantic::list {
namespace {

TEST(ListOptions, TakesOptionsAndFoldersInAnyOrder) {
  using Folders = std::vector<std::string>;
  const struct {
    std::vector<std::string> arguments;
    bool recursive, help, version;
    Folders folders;
  } cases[] = {
      {{}, false, false, false, {"."}},
      {{"-r"}, true, false, false, {"."}},
      {{"a", "-r", "b"}, true, false, false, {"a", "b"}},
      {{"--recursive", "a"}, true, false, false, {"a"}},
      {{"--rec", "a"}, true, false, false, {"a"}},  // a long option may be shortened
      {{"-rr"}, true, false, false, {"."}},
      {{"--", "-r", "--help"}, false, false, false, {"-r", "--help"}},
      {{"-"}, false, false, false, {"-"}},  // a folder named "-"
      {{"--help", "x"}, false, true, false, {"x"}},
      {{"--version"}, false, false, true, {"."}},
      {{"--v"}, false, false, true, {"."}},
  };
  for (const auto& c : cases) {
    const ParsedOptions parsed = parseListOptions(c.arguments);
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.usageError, "") << shown;
    EXPECT_EQ(parsed.options.recursive, c.recursive) << shown;
    EXPECT_EQ(parsed.options.help, c.help) << shown;
    EXPECT_EQ(parsed.options.version, c.version) << shown;
    EXPECT_EQ(parsed.options.folders, c.folders) << shown;
  }
}

TEST(ListOptions, NamesTheOptionThatIsWrong) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"-rx"}, "unknown option '-x'"},
      {{"a", "--all"}, "unknown option '--all'"},
      {{"--recursive=yes"}, "option '--recursive' takes no value"},
      {{"--help=1"}, "option '--help' takes no value"},
      {{"--r=1"}, "unknown option '--r=1'"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseListOptions(c.arguments).usageError, c.error)
        << ::testing::PrintToString(c.arguments);
}

}  // namespace
}  // namespace morvantic::list
