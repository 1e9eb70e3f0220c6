/*
 * Runs the built program with different command lines and checks its exit status and both output
 * streams. A lone --help or --version is answered; anything else goes on to the terminal check,
 * which fails here because the runs have no terminal.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/program_binary.h"
#include "support/temp_folder.h"

namespace morvantic {
namespace {

// Each run gets its own scratch folder, removed on return, when the result is already complete. An
// outPath sends standard output to that file instead of into the result.
BinaryRun runMorvantic(const std::vector<std::string>& arguments, std::string outPath = {}) {
  const TempFolder scratch;
  return runProgramBinary(MORVANTIC_BINARY, arguments, scratch.path(), false, std::move(outPath));
}

TEST(CommandLine, ALoneHelpOrVersionIsAnsweredBeforeAnyTerminalIsNeeded) {
  const BinaryRun help = runMorvantic({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: morvantic\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("It takes no arguments"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("man morvantic\n"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");

  const BinaryRun version = runMorvantic({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "morvantic (Morvantic) 1.0\n");
  EXPECT_EQ(version.err, "");
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenSaysSoWithStatus1) {
  for (const char* argument : {"--help", "--version"}) {
    // On Linux, each write to /dev/full fails with ENOSPC, the source of the message's last words.
    const BinaryRun run = runMorvantic({argument}, "/dev/full");
    EXPECT_EQ(run.status, 1) << argument;
    EXPECT_EQ(run.err, "morvantic: cannot write to standard output: No space left on device\n")
        << argument;
  }
}

// Anything else on the command line is ignored: the program starts as without arguments, and
// here, without a terminal, refuses to start.
TEST(CommandLine, OtherArgumentsAreIgnored) {
  // Only the exact word, alone, counts: a second argument, other letter case or an added value is
  // enough to lose the answer.
  const std::vector<std::vector<std::string>> cases = {
      {"--help", "--version"}, {"--help", "x"}, {"-h"}, {"--HELP"}, {"--version=1"}, {"LIST.LST"}};
  for (const auto& arguments : cases) {
    const BinaryRun run = runMorvantic(arguments);
    EXPECT_EQ(run.status, 1) << arguments[0];
    EXPECT_EQ(run.out, "") << arguments[0];
    EXPECT_EQ(run.err,
              "morvantic: needs a terminal: its standard input and output are not terminals\n")
        << arguments[0];
  }
}

}  // namespace
}  // namespace morvantic
