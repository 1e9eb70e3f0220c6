#include "list/list_options.h"

#include <array>
#include <string_view>

namespace morvantic::list {

namespace {

// The option's flag among the members of ListOptions.
using OptionFlag = bool ListOptions::*;

struct LongOption {
  std::string_view name;
  OptionFlag flag;
};

constexpr std::array<LongOption, 4> kLongOptions = {{
    {"recursive", &ListOptions::recursive},
    {"archives", &ListOptions::archives},
    {"help", &ListOptions::help},
    {"version", &ListOptions::version},
}};

// Sets the flag of the long option (without its "--"); the usage error otherwise.
std::string takeLongOption(std::string_view name, ListOptions& options) {
  if (name.find('=') != std::string_view::npos) {
    const std::string_view bare = name.substr(0, name.find('='));
    for (const LongOption& option : kLongOptions)
      if (option.name == bare) return "option '--" + std::string(bare) + "' takes no value";
  }
  const LongOption* match = nullptr;
  for (const LongOption& option : kLongOptions) {
    if (option.name == name) {
      match = &option;
      break;
    }
    if (option.name.substr(0, name.size()) == name) {
      if (match != nullptr) return "option '--" + std::string(name) + "' is ambiguous";
      match = &option;
    }
  }
  if (match == nullptr) return "unknown option '--" + std::string(name) + "'";
  options.*(match->flag) = true;
  return {};
}

std::string takeShortOptions(std::string_view letters, ListOptions& options) {
  for (const char letter : letters) {
    if (letter == 'r')
      options.recursive = true;
    else if (letter == 'a')
      options.archives = true;
    else
      return "unknown option '-" + std::string(1, letter) + "'";
  }
  return {};
}

}  // namespace

ParsedOptions parseListOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      parsed.options.paths.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else {
      parsed.usageError =
          argument[1] == '-'
              ? takeLongOption(std::string_view(argument).substr(2), parsed.options)
              : takeShortOptions(std::string_view(argument).substr(1), parsed.options);
      if (!parsed.usageError.empty()) return parsed;
    }
  }
  if (parsed.options.paths.empty()) parsed.options.paths.emplace_back(".");
  return parsed;
}

}  // namespace morvantic::list
