#pragma once

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "chart/report_text.h"
#include "support/argument_array.h"
#include "support/host_tools.h"

namespace morvantic::chart {

// What one run of the morvantic-chart binary left.
struct ChartRun {
  int status = -1;  // the exit status; -1 when it did not exit
  std::string out;
  std::string err;
};

// Runs morvantic-chart with the arguments, standard input from the file named (or /dev/null),
// standard output to `outPath` (a file of the scratch folder when none is given), and only the
// environment given (LC_ALL=C when it is empty).
inline ChartRun runChartBinary(const std::vector<std::string>& arguments,
                               const std::string& scratch, const std::string& inPath = "/dev/null",
                               std::vector<std::string> environment = {},
                               std::string outPath = {}) {
  if (outPath.empty()) outPath = scratch + "/chart.out";
  if (environment.empty()) environment = {"LC_ALL=C"};
  const std::string errPath = scratch + "/chart.err";
  const int in = ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<std::string> words = {MORVANTIC_CHART_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = argumentArray(words);
  const std::vector<char*> envp = argumentArray(environment);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(201);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(202);
  }
  ::close(in);
  ::close(out);
  ::close(err);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          outPath.rfind("/dev/", 0) == 0 ? std::string() : fileText(outPath), fileText(errPath)};
}

// Runs morvantic-chart with the text on standard input through a pipe.
inline ChartRun runChartOnPipe(const std::vector<std::string>& arguments,
                               const std::string& scratch, const std::string& text) {
  int channel[2];
  if (::pipe(channel) != 0) std::abort();
  const std::string fifo = "/dev/fd/" + std::to_string(channel[0]);
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(channel[0]);
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t n = ::write(channel[1], text.data() + sent, text.size() - sent);
      if (n <= 0) ::_exit(1);
      sent += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  ChartRun run = runChartBinary(arguments, scratch, fifo);
  ::close(channel[0]);
  ::waitpid(writer, nullptr, 0);
  return run;
}

// Runs morvantic-chart on a pseudo-terminal of its own and returns what it wrote there; nothing
// when the host gives no pseudo-terminal.
inline std::optional<std::string> runChartOnTerminal(const std::vector<std::string>& arguments,
                                                     std::vector<std::string> environment) {
  std::vector<std::string> words = {MORVANTIC_CHART_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = argumentArray(words);
  const std::vector<char*> envp = argumentArray(environment);
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(202);
  }
  std::string text;
  char buffer[4096];
  // The terminal reports an error instead of the end once the program has gone.
  for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(terminal);
  ::waitpid(child, nullptr, 0);
  return text;
}

// The lines of a text, each without its "\n".
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// The host gives the UTF-8 variant of the C locale (glibc has it built in).
inline bool hasUtf8Locale() {
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (locale == nullptr) return false;
  ::freelocale(locale);
  return true;
}

}  // namespace morvantic::chart
