#pragma once

#include <string>
#include <vector>

#include "flow/main_sequence.h"
#include "platform/console/keys.h"
#include "platform/files/files.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace morvantic {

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
