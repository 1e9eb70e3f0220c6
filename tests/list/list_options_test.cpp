/*
 * Two tests drive parseListOptions from tables of argument vectors, which begin at the first
 * argument without a program name. The first table holds command lines that must parse: usageError
 * stays empty, and the four flags and the path list are compared one by one. The second holds
 * command lines that must be refused and compares the exact error text. Every failure prints the
 * argument vector, which tells the table's rows apart.
 */
#include "list/list_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvantic::list {
namespace {

TEST(ListOptions, TakesOptionsAndPathsInAnyOrder) {
  using Paths = std::vector<std::string>;
  // Without a path the list holds ".", even beside --version. After "--" nothing is read as an
  // option, so "-r" and "--help" come back as paths.
  const struct {
    std::vector<std::string> arguments;
    bool recursive, archives, help, version;
    Paths paths;
  } cases[] = {
      {{}, false, false, false, false, {"."}},
      {{"-r"}, true, false, false, false, {"."}},
      {{"a", "-r", "b"}, true, false, false, false, {"a", "b"}},
      {{"--recursive", "a"}, true, false, false, false, {"a"}},
      {{"--rec", "a"}, true, false, false, false, {"a"}},  // a long option may be shortened
      {{"-rr"}, true, false, false, false, {"."}},
      {{"--", "-r", "--help"}, false, false, false, false, {"-r", "--help"}},
      {{"-"}, false, false, false, false, {"-"}},  // a folder named "-"
      {{"--help", "x"}, false, false, true, false, {"x"}},
      {{"--version"}, false, false, false, true, {"."}},
      {{"--v"}, false, false, false, true, {"."}},
      {{"-a", "CDROM.ISO"}, false, true, false, false, {"CDROM.ISO"}},
      {{"-ra"}, true, true, false, false, {"."}},
      {{"--archives", "-r", "x"}, true, true, false, false, {"x"}},
      {{"--arch"}, false, true, false, false, {"."}},
  };
  for (const auto& c : cases) {
    const ParsedOptions parsed = parseListOptions(c.arguments);
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.usageError, "") << shown;
    EXPECT_EQ(parsed.options.recursive, c.recursive) << shown;
    EXPECT_EQ(parsed.options.archives, c.archives) << shown;
    EXPECT_EQ(parsed.options.help, c.help) << shown;
    EXPECT_EQ(parsed.options.version, c.version) << shown;
    EXPECT_EQ(parsed.options.paths, c.paths) << shown;
  }
}

TEST(ListOptions, NamesTheOptionThatIsWrong) {
  // Letters behind one dash are judged one by one, so "-rx" is reported as '-x'. An unknown long
  // option is quoted whole, value included, as '--r=1' shows.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"-rx"}, "unknown option '-x'"},
      {{"-ax"}, "unknown option '-x'"},
      {{"--archives=yes"}, "option '--archives' takes no value"},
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
