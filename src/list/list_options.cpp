/*
 * Turns the argument list into a ListOptions by giving readCommandLine two callbacks, one for
 * options and one for paths, which write into the result being built. An option arrives as its
 * index in kOptions, and the same index picks the member to set from kFlags, so both tables must
 * change together.
 */
#include "list/list_options.h"

#include <array>

#include "platform/core/command_line.h"

namespace morvantic::list {

namespace {

constexpr std::array<CommandOption, 4> kOptions = {{
    {'r', "recursive"},
    {'a', "archives"},
    {'\0', "help"},
    {'\0', "version"},
}};

// The option's flag among the members of ListOptions.
using OptionFlag = bool ListOptions::*;

// The flag that each option of kOptions sets, in the same order.
constexpr std::array<OptionFlag, 4> kFlags = {&ListOptions::recursive, &ListOptions::archives,
                                              &ListOptions::help, &ListOptions::version};

}  // namespace

ParsedOptions parseListOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  ListOptions& options = parsed.options;
  parsed.usageError = readCommandLine(arguments, kOptions,
                                      {[&options](std::size_t option) {
                                         // Index 1, "archives" in kOptions, reaches
                                         // options.archives through kFlags[1].
                                         options.*kFlags[option] = true;
                                         return std::string();
                                       },
                                       [&options](const std::string& path) {
                                         options.paths.push_back(path);
                                         return std::string();
                                       }});
  // Done after the parse, when an empty list means that no path was given.
  if (options.paths.empty()) options.paths.emplace_back(".");
  return parsed;
}

}  // namespace morvantic::list
