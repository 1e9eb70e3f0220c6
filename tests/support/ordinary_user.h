#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace morvantic {

// In a child process: leaves root's rights behind, so that the host refuses what it refuses
// ordinary users. Root becomes `nobody`; an ordinary user already is one and stays as it is.
// False when root cannot switch.
inline bool becomeOrdinaryUser() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// Whether a child process can become an ordinary user (a sandbox may forbid root to switch).
inline bool canBecomeOrdinaryUser() {
  if (::geteuid() != 0) return true;
  const pid_t child = ::fork();
  if (child == 0) ::_exit(becomeOrdinaryUser() ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace detail {

// A folder that every user may enter, made once for the whole test run and removed by the
// process that made it.
class SharedScratch {
 public:
  SharedScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mvt-shared-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chmod(pattern.c_str(), 0755) != 0) std::abort();
    path_ = pattern;
  }
  ~SharedScratch() {
    if (::getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  SharedScratch(const SharedScratch&) = delete;
  SharedScratch& operator=(const SharedScratch&) = delete;
  const std::string& path() const { return path_; }

 private:
  pid_t owner_ = ::getpid();
  std::string path_;
};

}  // namespace detail

// The path of the program as an ordinary user can start it. When the tests run as root, the
// program's own folder may lie below one that only root may enter (a clone in /root, or below a
// `mktemp -d` folder), so `nobody` gets a copy of it in a folder every user may enter. An
// ordinary user runs the program where it is.
inline std::string reachableByOrdinaryUser(const std::string& program) {
  if (::geteuid() != 0) return program;
  static detail::SharedScratch scratch;
  static std::map<std::string, std::string> copies;
  auto [copy, isNew] = copies.try_emplace(program);
  if (isNew) {
    const std::string name = std::filesystem::path(program).filename().string();
    copy->second = scratch.path() + "/" + std::to_string(copies.size()) + "-" + name;
    std::filesystem::copy_file(program, copy->second);
    ::chmod(copy->second.c_str(), 0755);
  }
  return copy->second;
}

}  // namespace morvantic
