#include "platform/core/command_line.h"

#include "platform/core/escaped_name.h"

namespace morvantic {

namespace {

// The place of the long option that the text (without its "--") names, or the usage error.
std::string findLongOption(std::string_view given, std::span<const CommandOption> options,
                           std::size_t& found) {
  const std::size_t equals = given.find('=');
  if (equals != std::string_view::npos)
    for (std::size_t at = 0; at < options.size(); ++at)
      if (!options[at].name.empty() && options[at].name == given.substr(0, equals)) {
        if (!options[at].takesValue)
          return "option '--" + std::string(options[at].name) + "' takes no value";
        found = at;
        return {};
      }
  std::size_t matches = 0;
  for (std::size_t at = 0; at < options.size(); ++at) {
    const std::string_view name = options[at].name;
    if (name.empty()) continue;
    if (name == given) {
      found = at;
      return {};
    }
    if (name.substr(0, given.size()) == given) {
      found = at;
      ++matches;
    }
  }
  if (matches == 0) return "unknown option '--" + std::string(given) + "'";
  if (matches > 1) return "option '--" + std::string(given) + "' is ambiguous";
  return {};
}

std::string takeLetters(std::string_view letters, std::span<const CommandOption> options,
                        const CommandReaders& readers) {
  for (const char letter : letters) {
    std::size_t found = options.size();
    for (std::size_t at = 0; at < options.size(); ++at)
      if (options[at].letter != '\0' && options[at].letter == letter) found = at;
    if (found == options.size()) return "unknown option '-" + std::string(1, letter) + "'";
    if (readers.option)
      if (std::string error = readers.option(found); !error.empty()) return error;
  }
  return {};
}

}  // namespace

std::string readCommandLine(const std::vector<std::string>& arguments,
                            std::span<const CommandOption> options, const CommandReaders& readers) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string error;
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (readers.operand) error = readers.operand(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument[1] == '-') {
      std::size_t found = 0;
      error = findLongOption(std::string_view(argument).substr(2), options, found);
      if (error.empty() && options[found].takesValue) {
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos && i + 1 == arguments.size())
          return "option '--" + std::string(options[found].name) + "' needs a value";
        const std::string value =
            equals != std::string::npos ? argument.substr(equals + 1) : arguments[++i];
        if (readers.value) error = readers.value(found, value);
      } else if (error.empty() && readers.option) {
        error = readers.option(found);
      }
    } else {
      error = takeLetters(std::string_view(argument).substr(1), options, readers);
    }
    if (!error.empty()) return error;
  }
  return {};
}

std::string usageErrorLines(std::string_view program, std::string_view error) {
  std::string lines(program);
  lines += ": ";
  lines += escapedName(error);
  lines += "\nTry '";
  lines += program;
  lines += " --help' for more information.\n";
  return lines;
}

}  // namespace morvantic
