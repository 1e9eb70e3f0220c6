#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/argument_array.h"
#include "support/ordinary_user.h"

namespace morvantic {

// What one run of a program binary left.
struct BinaryRun {
  int status = -1;  // the exit status; -1 when it did not exit, 200 when it could not be set up
  std::string out;
  std::string err;
};

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The output path that runs a program with its standard output closed.
inline constexpr const char* kClosedOutput = "(closed)";

// Runs the program with the arguments, its standard input empty (/dev/null) and its output
// kept in files of the scratch folder (or written to the output path given, or closed). As an
// ordinary user, root becomes `nobody` first, for the host to refuse what it refuses users, and
// runs a copy that `nobody` can reach.
inline BinaryRun runProgramBinary(std::string program, const std::vector<std::string>& arguments,
                                  const std::string& scratch, bool asOrdinaryUser = false,
                                  std::string outPath = {}) {
  const bool closed = outPath == kClosedOutput;
  if (closed) outPath = "/dev/null";
  if (outPath.empty()) outPath = scratch + "/program.out";
  const std::string errPath = scratch + "/program.err";
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (asOrdinaryUser) program = reachableByOrdinaryUser(program);
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = argumentArray(words);
  const pid_t child = ::fork();
  if (child == 0) {
    if (asOrdinaryUser && !becomeOrdinaryUser()) ::_exit(200);
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        (closed && ::close(1) != 0))
      ::_exit(201);
    ::execv(argv[0], argv.data());
    ::_exit(202);
  }
  ::close(out);
  ::close(err);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          outPath.rfind("/dev/", 0) == 0 ? std::string() : fileBytes(outPath), fileBytes(errPath)};
}

}  // namespace morvantic
