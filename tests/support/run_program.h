#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "flow/main_sequence.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace morvantic {

// A temp folder that is the working directory while it lives, so that the names typed into
// the form (which cannot hold a slash) are relative to it.
class WorkingFolder {
 public:
  void write(const std::string& name, const std::string& bytes) const { folder_.put(name, bytes); }
  std::string read(const std::string& name) const { return folder_.content(name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(folder_.at(name)); }
  std::set<std::string> entries() const { return folder_.entries(); }

 private:
  TempFolder folder_;
  WorkingDirectory inside_{folder_.path()};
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
