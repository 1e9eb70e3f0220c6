// Makes a tree of many small files for the morvantic-list throughput run: FOLDERS folders of
// FILES_PER_FOLDER files each, with sizes and modification dates spread over 1989 to 1994.
// The files are sparse (ftruncate), so the tree takes inodes and folder blocks but no data.
//
//   list_tree_driver TOP FOLDERS FILES_PER_FOLDER

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A small fixed-seed generator, so that every run makes the same tree.
std::uint64_t nextRandom(std::uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state >> 33;
}

bool makeFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s TOP FOLDERS FILES_PER_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string top = argv[1];
  const long folders = std::strtol(argv[2], nullptr, 10);
  const long filesPerFolder = std::strtol(argv[3], nullptr, 10);
  if (!makeFolder(top)) return 1;
  constexpr std::time_t kStart = 599'616'000;  // 1989-01-01
  constexpr std::time_t kSpan = 6L * 365 * 86'400;
  std::uint64_t state = 1;
  for (long folder = 0; folder < folders; ++folder) {
    const std::string path = top + "/disk" + std::to_string(folder);
    if (!makeFolder(path)) return 1;
    const int folderDescriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderDescriptor < 0) return 1;
    for (long file = 0; file < filesPerFolder; ++file) {
      const std::string name = "file" + std::to_string(file) + ".dat";
      const int descriptor =
          ::openat(folderDescriptor, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (descriptor < 0 ||
          ::ftruncate(descriptor, static_cast<off_t>(nextRandom(state) % 400'000)))
        return 1;
      const std::time_t when = kStart + static_cast<std::time_t>(nextRandom(state) % kSpan);
      const std::array<timespec, 2> times = {timespec{when, 0}, timespec{when, 0}};
      if (::futimens(descriptor, times.data()) != 0) return 1;
      ::close(descriptor);
    }
    ::close(folderDescriptor);
  }
  return 0;
}
