#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "list/lister_harness.h"
#include "support/program_binary.h"

namespace morvantic::list {

// The test process's zone, for the lister and the programs it starts, set for one scope.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;
  ~ZoneScope() {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// A file put on a test image: its path on the image, its size and the wall-clock time the image
// is to store (for FAT, as stored; elsewhere the instant of that time in UTC).
struct ImageFile {
  std::string path;
  std::int64_t size;
  int year, month, day, hour, minute;
};

inline std::time_t utcInstant(const ImageFile& file) {
  std::tm time{};
  time.tm_year = file.year - 1900;
  time.tm_mon = file.month - 1;
  time.tm_mday = file.day;
  time.tm_hour = file.hour;
  time.tm_min = file.minute;
  return ::timegm(&time);
}

// The path of the tool on PATH or in the system folders (which an ordinary user's PATH may
// lack), or nothing.
inline std::optional<std::string> toolPath(const std::string& name) {
  std::string folders = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// The first of the tools that is not installed, or nothing when all are.
inline std::optional<std::string> missingTool(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (!toolPath(name)) return name;
  return std::nullopt;
}

// Runs the tool with its input from the text, in the folder, under TZ=UTC0 (so that mtools and
// the others store each file's time as its UTC wall-clock time); whether it succeeded.
inline bool runImageTool(const std::vector<std::string>& words, const std::string& folder,
                         const std::string& input = {}) {
  std::vector<std::string> copies = words;
  const std::optional<std::string> path = toolPath(words[0]);
  if (!path) return false;
  copies[0] = *path;
  const std::string inputPath = folder + "/.tool-input";
  // The stream is a temporary: the file is written and closed before the tool starts.
  std::ofstream(inputPath, std::ios::binary) << input;
  const std::vector<char*> argv = argumentArray(copies);
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(inputPath.c_str(), O_RDONLY);
    const int null = ::open("/dev/null", O_WRONLY);
    if (in < 0 || null < 0 || ::dup2(in, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0 ||
        ::chdir(folder.c_str()) != 0)
      ::_exit(126);
    ::setenv("TZ", "UTC0", 1);
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  std::filesystem::remove(inputPath);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Puts the files in a staging folder with their times as UTC instants.
inline std::string stageFiles(const std::string& folder, const std::vector<ImageFile>& files) {
  const std::string stage = folder + "/stage";
  std::filesystem::remove_all(stage);
  for (const ImageFile& file : files)
    makeFile(stage + "/" + file.path, file.size, utcInstant(file));
  return stage;
}

// Makes a FAT file system with the files (mkfs.fat, then mmd and mcopy -m, which keeps the
// times) in the image at the byte offset, of the kilobytes, FAT12, 16 or 32 (0: mkfs.fat's
// choice). The image file must exist where the offset is not 0.
inline bool makeFatImage(const std::string& folder, const std::string& image, long kilobytes,
                         int fatBits, const std::vector<ImageFile>& files, std::int64_t offset = 0,
                         const std::string& label = "DISKLABEL") {
  std::vector<std::string> format = {"mkfs.fat", "-n", label};
  if (fatBits != 0) format.insert(format.end(), {"-F", std::to_string(fatBits)});
  if (offset == 0 && !std::filesystem::exists(folder + "/" + image)) format.push_back("-C");
  if (offset != 0) format.push_back("--offset=" + std::to_string(offset / 512));
  format.insert(format.end(), {image, std::to_string(kilobytes)});
  if (!runImageTool(format, folder)) return false;
  const std::string target = offset == 0 ? image : image + "@@" + std::to_string(offset);
  const std::string stage = stageFiles(folder, files);
  std::vector<std::string> made;
  for (const ImageFile& file : files) {
    std::filesystem::path parent = std::filesystem::path(file.path).parent_path();
    std::vector<std::string> parents;
    for (; !parent.empty(); parent = parent.parent_path()) parents.insert(parents.begin(), parent);
    for (const std::string& each : parents) {
      if (std::find(made.begin(), made.end(), each) != made.end()) continue;
      if (!runImageTool({"mmd", "-i", target, "::/" + each}, folder)) return false;
      made.push_back(each);
    }
    if (!runImageTool({"mcopy", "-m", "-i", target, stage + "/" + file.path, "::/" + file.path},
                      folder))
      return false;
  }
  std::filesystem::remove_all(stage);
  return true;
}

// An empty disk image of the mebibytes with the partition table that sfdisk makes of the
// script.
inline bool makePartitionedDisk(const std::string& folder, const std::string& image, int mebibytes,
                                const std::string& script) {
  const std::string path = folder + "/" + image;
  std::ofstream{path};
  std::filesystem::resize_file(path, std::uintmax_t(mebibytes) << 20);
  return runImageTool({"sfdisk", "-q", image}, folder, script);
}

}  // namespace morvantic::list
