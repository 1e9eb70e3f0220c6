/*
 * Helpers that turn text into a shell word, a file into a string and a command into its output and
 * exit status. runCommand builds its argument and environment arrays first, spawns with standard
 * output on a pipe, drains that pipe and then collects the status.
 */
#include "e2e/harness_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace morvantic::e2e {

// A quote inside the text closes the word, adds an escaped quote and opens the word again: it's
// becomes 'it'\''s'.
std::string shellQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> all(settings);
  for (char** setting = environ; *setting != nullptr; ++setting) all.emplace_back(*setting);
  return all;
}

int runCommand(const std::vector<std::string>& command, std::string* output,
               const std::vector<std::string>& environment) {
  std::vector<std::string> words = command;
  const std::vector<char*> argv = argumentArray(words);
  std::vector<std::string> settings = environmentWith(environment);
  const std::vector<char*> envp = argumentArray(settings);

  int pipeFds[2];
  // Close-on-exec leaves the child just the copy made as its standard output, not the pipe's own
  // two descriptors.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string text;
  char buffer[65536];
  // Draining comes before waitpid, since a child blocked on a full pipe would not exit.
  for (ssize_t count; (count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(count));
  ::close(pipeFds[0]);
  if (output) *output = text;
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace morvantic::e2e
