#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sched.h>
#include <sys/mount.h>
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
#include "support/argument_array.h"
#include "support/child_process.h"
#include "support/deep_folders.h"
#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedMemoryIsKept = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedMemoryIsKept = true;
#else
constexpr bool kFreedMemoryIsKept = false;
#endif
#else
constexpr bool kFreedMemoryIsKept = false;
#endif

// A folder name of the longest length a host name may have, different at each level.
std::string levelName(int level) {
  std::string name = "level" + std::to_string(level) + "-";
  name.resize(255, 'x');
  return name;
}

// The lines of a listing read as it streams past: the tests' trees give listings of gigabytes.
struct ListingSummary {
  long headings = 0;
  std::string firstHeading;
  std::size_t longestHeading = 0;
  long headingsBelowOthers = 0;         // headings that do not begin with the first one
  std::vector<std::string> otherLines;  // rows and the total, but no heading, blank or count
  void take(std::string_view line) {
    if (line.rfind("Directory of ", 0) == 0) {
      if (headings++ == 0) firstHeading = line;
      longestHeading = std::max(longestHeading, line.size());
      headingsBelowOthers += line.rfind(firstHeading, 0) != 0;
    } else if (!line.empty() && line.find(" file(s) ") == std::string_view::npos) {
      otherLines.emplace_back(line);
    }
  }
};

struct StreamedRun {
  int status = -1;
  std::string err;
  ListingSummary listing;
  long peakKilobytes = 0;  // the most memory it was seen to hold while it wrote
};

// The most memory the running process has held, in kilobytes (0 once it is gone). The host's
// account of a child's memory after it ended would also count the memory of the process it was
// forked from.
long peakOf(const std::string& statusPath) {
  std::ifstream status(statusPath);
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Runs morvantic-list with the arguments, reading its output through a pipe, its messages
// kept in the scratch folder.
StreamedRun runListerStreamed(const std::vector<std::string>& arguments,
                              const std::string& scratch) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) std::abort();
  const std::string errPath = scratch + "/lister.err";
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<std::string> words = {MORVANTIC_LIST_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = argumentArray(words);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::dup2(pipe[1], 1) < 0 || ::dup2(err, 2) < 0) ::_exit(201);
    ::execv(argv[0], argv.data());
    ::_exit(202);
  }
  ::close(pipe[1]);
  ::close(err);
  StreamedRun run;
  const std::string statusPath = "/proc/" + std::to_string(child) + "/status";
  std::string pending;
  std::size_t scanned = 0;
  std::array<char, 1 << 16> buffer{};
  for (ssize_t n, reads = 0; (n = ::read(pipe[0], buffer.data(), buffer.size())) != 0; ++reads) {
    if (n < 0) continue;
    if (reads % 64 == 0) run.peakKilobytes = std::max(run.peakKilobytes, peakOf(statusPath));
    pending.append(buffer.data(), static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find("\r\n", scanned)) != std::string::npos;) {
      run.listing.take(std::string_view(pending).substr(start, end - start));
      start = scanned = end + 2;
    }
    pending.erase(0, start);
    scanned = pending.empty() ? 0 : pending.size() - 1;
  }
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = fileBytes(errPath);
  return run;
}

// A chain of folders of 255-byte names (with an empty folder beside each level, where a side
// name is given), a file at its top and one at its bottom. Its paths are far longer than the
// host's path limit, so it is made and removed with *at calls.
class DeepTree {
 public:
  explicit DeepTree(int depth, const std::string& side = {}) {
    scratchFolder_ = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    makeFile(top + "/top.txt", 1024, localNoon(1991, 2, 15));
    const int topFolder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int bottom = makeFolderChain(topFolder, depth, levelName, side);
    ::close(topFolder);
    if (bottom < 0) std::abort();
    const int file = ::openat(bottom, "bottom.gif", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::array<timespec, 2> times = {timespec{localNoon(1992, 5, 15), 0},
                                           timespec{localNoon(1992, 5, 15), 0}};
    if (file < 0 || ::ftruncate(file, 2048) != 0 || ::futimens(file, times.data()) != 0)
      std::abort();
    ::close(file);
    ::close(bottom);
  }
  ~DeepTree() {
    EXPECT_TRUE(removeFolderTree(scratchFolder_, "DEEP")) << "the deep tree stays in " << top;
    ::close(scratchFolder_);
  }
  DeepTree(const DeepTree&) = delete;
  DeepTree& operator=(const DeepTree&) = delete;

  TempFolder scratch;
  std::string top = scratch.at("DEEP");

 private:
  int scratchFolder_ = -1;
};

TEST(ListerHostileTrees, ATreeOfTwentyThousandLevelsIsListedWhole) {
  constexpr int kDepth = 20000;
  const DeepTree tree(kDepth);
  const StreamedRun run = runListerStreamed({"-r", tree.top}, tree.scratch.path());
  std::fprintf(stderr, "(the lister held up to %ld KB on %d levels)\n", run.peakKilobytes, kDepth);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.listing.headings, kDepth + 1);
  EXPECT_EQ(run.listing.headingsBelowOthers, 0);
  // Each level adds a backslash and the 12 characters of its name's 8.3 form.
  EXPECT_EQ(run.listing.longestHeading, run.listing.firstHeading.size() + 13u * kDepth);
  ASSERT_EQ(run.listing.otherLines.size(), 3u);
  EXPECT_EQ(run.listing.otherLines[0], "TOP.TXT           1024 02-15-91  12:00p");
  EXPECT_EQ(run.listing.otherLines[1], "BOTTOM.GIF        2048 05-15-92  12:00p");
  EXPECT_EQ(run.listing.otherLines[2], "Total files listed:");
  // With its full path kept at each level, the walk took memory that grew with the square of
  // the depth: some 50 GB here. The address sanitizer keeps freed memory for a while, some
  // hundreds of megabytes of it.
  if (!kFreedMemoryIsKept) {
    EXPECT_LT(run.peakKilobytes, 1024L * 1024) << "memory must grow with the depth alone";
  }
}

TEST(ListerHostileTrees, FoldersPastTheOpenFileLimitAreNamedAndLeftOut) {
  // A folder holds a descriptor while a subfolder of it waits, as "side" does at each level
  // that the host gives before it; some 500 of 1,000 levels do.
  const DeepTree tree(1000, "side");
  const std::optional<std::string> result = resultInChild(
      [] {
        // The lister raises its soft limit to the hard one: the hard one is what it gets.
        const struct rlimit low = {64, 64};
        return ::setrlimit(RLIMIT_NOFILE, &low) == 0;
      },
      [&] {
        const StreamedRun run = runListerStreamed({"-r", tree.top}, tree.scratch.path());
        return std::to_string(run.status) + "\n" + run.err;
      });
  ASSERT_TRUE(result) << "the open-file limit cannot be lowered";
  const std::size_t firstLine = result->find('\n');
  EXPECT_EQ(result->substr(0, firstLine), "1");
  std::size_t messages = 0;
  for (std::size_t start = firstLine + 1, end;
       (end = result->find('\n', start)) != std::string::npos; start = end + 1, ++messages) {
    const std::string message = result->substr(start, end - start);
    EXPECT_EQ(message.rfind("morvantic-list: cannot open folder '" + tree.top + "/level1-", 0), 0u)
        << message.substr(0, 200);
    EXPECT_NE(message.find("': Too many open files", message.size() - 22), std::string::npos)
        << message.substr(message.size() - 200);
  }
  EXPECT_GE(messages, 1u);
}

TEST(ListerHostileTrees, AFolderThatHoldsItselfIsNamedAndLeftOut) {
  TempFolder scratch;
  const std::string top = scratch.at("LOOP");
  makeFile(top + "/a/file.txt", 10, localNoon(1992, 5, 15));
  std::filesystem::create_directory(top + "/a/loop");
  // The top is bound into its own subfolder, in a mount namespace of the child's own. The
  // folders above the loop have no other subfolder, so they wait closed while it is listed.
  const std::optional<std::string> result = resultInChild(
      [&] {
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount(top.c_str(), (top + "/a/loop").c_str(), nullptr, MS_BIND, nullptr) == 0;
      },
      [&] {
        const ListerRun run = runListerBinary({"-r", top}, scratch.path());
        return std::to_string(run.status) + "\n" + run.err + "\f" + run.out;
      });
  if (!result) GTEST_SKIP() << "no mount namespace of its own to bind a folder in";
  const std::size_t statusEnd = result->find('\n');
  const std::size_t errEnd = result->find('\f');
  EXPECT_EQ(result->substr(0, statusEnd), "1");
  EXPECT_EQ(result->substr(statusEnd + 1, errEnd - statusEnd - 1),
            "morvantic-list: left out folder '" + top + "/a/loop': it holds itself\n");
  const std::string out = result->substr(errEnd + 1);
  EXPECT_NE(out.find("Total files listed:\r\n        1 file(s)         10 bytes\r\n"),
            std::string::npos)
      << out;
}

// Whether the folder lies on a tmpfs, which keeps any modification time of 64 bits.
bool onTmpfs(const std::string& folder) {
  struct statfs system = {};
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
        struct stat status = {};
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
