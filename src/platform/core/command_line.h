#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvantic {

// The exit status of a command line that a program does not take.
inline constexpr int kUsageErrorStatus = 2;

// One option a program takes, as "-x" by its letter or as "--name" by its name; a program's
// option may have either or both ('\0' or an empty name for none). An option by its name alone
// may take a value, given as "--name=VALUE" or as the next argument.
struct CommandOption {
  char letter = '\0';
  std::string_view name;
  bool takesValue = false;
};

// What a program does with each argument in turn. Each gives the text of a usage error, or an
// empty text to go on; either may be empty, and then takes what it is given.
struct CommandReaders {
  std::function<std::string(std::size_t option)> option;  // by its place among the options
  std::function<std::string(const std::string& operand)> operand;
  // An option that takes a value, by its place, with the value.
  std::function<std::string(std::size_t option, const std::string& value)> value = {};
};

// Reads the arguments in order, handing each option and each operand to the readers, and gives
// the first usage error ("" when there is none); nothing after it is read. Options and operands
// may come in any order; "--" ends the options, and "-" alone is an operand. Letters may be
// joined ("-ra"). A long option may be shortened while it stays unambiguous; the full name
// always wins. The errors: "unknown option '-x'", "unknown option '--given'" (a shortened name
// with a value is no name: "--rec=1"), "option '--given' is ambiguous", "option '--name' takes
// no value", "option '--name' needs a value" (one that takes a value, as the last argument).
std::string readCommandLine(const std::vector<std::string>& arguments,
                            std::span<const CommandOption> options, const CommandReaders& readers);

// The two lines of a usage error on standard error: "PROGRAM: ERROR", the error as escapedName
// writes it, and "Try 'PROGRAM --help' for more information.".
std::string usageErrorLines(std::string_view program, std::string_view error);

}  // namespace morvantic
