#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/argument_array.h"

namespace morvantic {

// The full path of a program of the host: the first in the folders of PATH (/usr/bin:/bin
// where PATH is not set), then in the extra folders given (a list like PATH's, such as the
// system folders that an ordinary user's PATH may lack). Empty when there is none.
inline std::string findOnPath(const std::string& program, const std::string& extraFolders = {}) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  if (!extraFolders.empty()) folders += ":" + extraFolders;
  std::istringstream list(folders);
  for (std::string folder; std::getline(list, folder, ':');) {
    const std::string candidate = folder + "/" + program;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Runs a program of the host (a path, or a name found on PATH) with its arguments to its end,
// in the folder given (the test's own where none is) with TZ set to the zone, so that what it
// writes does not hang on the host's; its output and messages are thrown away. Its exit status;
// nothing where the program cannot be found; -1 where it did not exit.
inline std::optional<int> runTool(const std::vector<std::string>& words,
                                  const std::string& folder = {}, const char* timeZone = "UTC0") {
  std::vector<std::string> copies = words;
  const std::vector<char*> argv = argumentArray(copies);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0 ||
        (!folder.empty() && ::chdir(folder.c_str()) != 0))
      ::_exit(126);
    ::setenv("TZ", timeZone, 1);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return -1;
  if (WEXITSTATUS(status) == 127) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace morvantic
