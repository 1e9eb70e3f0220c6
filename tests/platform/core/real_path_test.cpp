#include "platform/core/real_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/temp_folder.h"

namespace morvantic {
namespace {

TEST(RealPath, ResolvesLinksAndDotsToTheFileItselfOrGivesTheHostsError) {
  TempFolder scratch;
  // The scratch folder's own path may lead through links (a /tmp that is one).
  const std::string top = realPathOf(scratch.path()).path;
  ASSERT_FALSE(top.empty());
  std::filesystem::create_directories(top + "/a/b");
  scratch.write("a/b/FILE.TXT", "x");
  std::filesystem::create_symlink(top + "/a/b", top + "/link");
  std::filesystem::create_symlink(top + "/gone", top + "/dangling");
  const struct {
    std::string path;
    std::string real;
    int error;
  } cases[] = {
      {top + "/a/b/FILE.TXT", top + "/a/b/FILE.TXT", 0},
      {top + "/link/FILE.TXT", top + "/a/b/FILE.TXT", 0},
      {top + "/a/./b/../b//FILE.TXT", top + "/a/b/FILE.TXT", 0},
      {top + "/link/..", top + "/a", 0},  // ".." after a link leaves the folder it leads to
      {top + "/missing", "", ENOENT},
      {top + "/dangling", "", ENOENT},
      {top + "/a/b/FILE.TXT/x", "", ENOTDIR},
  };
  for (const auto& c : cases) {
    const RealPath real = realPathOf(c.path);
    EXPECT_EQ(real.path, c.real) << c.path;
    EXPECT_EQ(real.error, c.error) << c.path;
  }
}

}  // namespace
}  // namespace morvantic
