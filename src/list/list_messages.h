#pragma once

#include <string_view>

namespace morvantic::list {

inline constexpr std::string_view kProgramName = "morvantic-list";

// The warnings on standard error, each a line that starts with the program's name. Whether
// any was given decides the exit status.
class ListMessages {
 public:
  explicit ListMessages(int descriptor) : descriptor_(descriptor) {}

  // "morvantic-list: WHAT 'PATH': the host's text for the error", the path as escapedName
  // writes it.
  void warn(std::string_view what, std::string_view hostPath, int error);
  // "morvantic-list: WHAT 'PATH': WHY".
  void warn(std::string_view what, std::string_view hostPath, std::string_view why);

  bool anyGiven() const { return anyGiven_; }

 private:
  int descriptor_;
  bool anyGiven_ = false;
};

}  // namespace morvantic::list
