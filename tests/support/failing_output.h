#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/program_binary.h"

namespace morvantic {

// The help and the version of a companion program written where they cannot go (a full
// device, a closed descriptor; the version's option abbreviated once): each run exits with
// status 1 and one line that names what could not be written and the host's reason.
inline void expectHelpAndVersionSayWhenTheirOutputFails(const std::string& binary,
                                                        const std::string& program,
                                                        const std::string& scratch) {
  const std::string full = "No space left on device\n";
  const std::string closed = "Bad file descriptor\n";
  const struct {
    const char* option;
    const char* output;
    std::string error;
  } cases[] = {
      {"--help", "/dev/full", "cannot write the help to standard output: " + full},
      {"--version", "/dev/full", "cannot write the version to standard output: " + full},
      {"--help", kClosedOutput, "cannot write the help to standard output: " + closed},
      {"--version", kClosedOutput, "cannot write the version to standard output: " + closed},
      {"--vers", kClosedOutput, "cannot write the version to standard output: " + closed},
  };
  for (const auto& c : cases) {
    const BinaryRun run = runProgramBinary(binary, {c.option}, scratch, false, c.output);
    EXPECT_EQ(run.status, 1) << c.option << " " << c.output;
    EXPECT_EQ(run.err, program + ": " + c.error) << c.option << " " << c.output;
  }
}

}  // namespace morvantic
