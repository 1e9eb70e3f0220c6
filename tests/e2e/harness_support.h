#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/argument_array.h"

namespace morvantic::e2e {

// The text as one word for /bin/sh.
std::string shellQuoted(std::string_view text);
// The whole file, or empty where it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The test's environment with the settings ("NAME=value") put first, so that they win.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings);

// Runs the command (found on PATH) to its end, its standard error thrown away and its
// standard output kept in `output` where given, with `environment` ("NAME=value") added to
// the test's own. The exit status, or -1 where it could not be started or did not exit.
int runCommand(const std::vector<std::string>& command, std::string* output = nullptr,
               const std::vector<std::string>& environment = {});

}  // namespace morvantic::e2e
