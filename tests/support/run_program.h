#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flow/main_sequence.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "support/test_console.h"

namespace morvantic {

// A fresh temporary folder that is the working directory while it lives, so that the names
// typed into the form (which cannot hold a slash) are relative to it.
class WorkingFolder {
 public:
  WorkingFolder() {
    char pattern[] = "/tmp/morvantic-run-XXXXXX";
    path_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~WorkingFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The keys that fill the form: listing, Tab, report, Tab, answer (replacing the "N"), F10.
inline std::vector<std::string> formKeys(const std::string& listing, const std::string& report,
                                         const std::string& gifAnswer = "N") {
  std::vector<std::string> keys;
  for (char c : listing) keys.emplace_back(1, c);
  keys.push_back(Key::Tab);
  for (char c : report) keys.emplace_back(1, c);
  keys.push_back(Key::Tab);
  for (char c : gifAnswer) keys.emplace_back(1, c);
  keys.push_back(Key::F10);
  return keys;
}

// Runs the whole program over the scripted console; the status is what main would exit with.
struct ProgramRun {
  explicit ProgramRun(std::vector<std::string> keys) : t(std::move(keys)) {
    status = runMainSequence(t.console, files);
  }
  TestConsole t;
  Files files;
  int status = -1;
  std::string row(int number) const { return trimRight(t.row(number)); }
};

}  // namespace morvantic
