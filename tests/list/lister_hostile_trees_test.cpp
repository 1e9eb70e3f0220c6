#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "list/lister_harness.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

// Whether the folder lies on a tmpfs, which keeps any modification time of 64 bits.
bool onTmpfs(const std::string& folder) {
  struct statfs system {};
  return ::statfs(folder.c_str(), &system) == 0 && system.f_type == TMPFS_MAGIC;
}

TEST(ListerHostileTrees, DatesWhoseYearARowCannotHoldAreLeftOutWithAWarning) {
  TempFolder scratch;
  std::string folder = scratch.at("DATES");
  std::filesystem::create_directory(folder);
  bool inDevShm = false;
  const std::optional<std::string> result = resultInChild(
      [&] {
        if (onTmpfs(folder) || mountOwnTmpfs(folder, 0, "size=1m")) return true;
        std::string pattern = "/dev/shm/mvt-XXXXXX";
        inDevShm = onTmpfs("/dev/shm") && ::mkdtemp(pattern.data()) != nullptr;
        folder = pattern;
        return inDevShm;
      },
      [&] {
        // The last second of the year 2,147,483,647, the largest an int holds, and the first
        // of the next; the largest time the host's clock can break down, which tmpfs keeps.
        constexpr std::time_t kEdge = 67767976233532799, kLargest = 67768036191676799;
        ::setenv("TZ", "UTC0", 1);
        makeFile(folder + "/near.txt", 10, localNoon(1992, 5, 15));
        makeFile(folder + "/edge.txt", 20, kEdge);
        makeFile(folder + "/beyond.txt", 30, kEdge + 1);
        makeFile(folder + "/largest.txt", 40, kLargest);
        struct stat status {};
        std::string text;
        if (::stat((folder + "/largest.txt").c_str(), &status) != 0 ||
            status.st_mtim.tv_sec != kLargest) {
          text = "not kept";
        } else {
          const ListerRun run = runListerBinary({folder}, scratch.path());
          text = folder + "\n" + std::to_string(run.status) + "\n" + run.err + "\f" + run.out;
        }
        if (inDevShm) std::filesystem::remove_all(folder);
        return text;
      });
  if (!result)
    GTEST_SKIP() << "no tmpfs: none holds the temp folder or /dev/shm, none can be mounted";
  if (*result == "not kept") GTEST_SKIP() << "this tmpfs does not keep the largest time";
  const std::size_t folderEnd = result->find('\n');
  const std::size_t statusEnd = result->find('\n', folderEnd + 1);
  const std::size_t errEnd = result->find('\f');
  const std::string dates = result->substr(0, folderEnd);
  const std::string err = result->substr(statusEnd + 1, errEnd - statusEnd - 1);
  const std::string out = result->substr(errEnd + 1);
  EXPECT_EQ(result->substr(folderEnd + 1, statusEnd - folderEnd - 1), "1");
  const std::string beyond =
      "morvantic-list: left out '" + dates + "/beyond.txt': its date cannot be written\n";
  const std::string largest =
      "morvantic-list: left out '" + dates + "/largest.txt': its date cannot be written\n";
  EXPECT_TRUE(err == beyond + largest || err == largest + beyond) << err;
  EXPECT_NE(out.find("\r\nNEAR.TXT            10 05-15-92  12:00p\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\nEDGE.TXT            20 12-31-47  11:59p\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("        2 file(s)         30 bytes\r\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace morvantic::list
