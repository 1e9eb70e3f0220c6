/*
 * Builds one-line warnings and writes them to the descriptor, or hands their parts to a recorder
 * if one is set. Either way anyGiven_ records that something was reported.
 */
#include "list/list_messages.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/core/escaped_name.h"
#include "platform/core/write_all.h"

namespace morvantic::list {

void ListMessages::warn(std::string_view what, std::string_view hostPath, int error) {
  warn(what, hostPath, std::string_view(std::strerror(error)));
}

void ListMessages::warn(std::string_view what, std::string_view hostPath, std::string_view why) {
  anyGiven_ = true;
  // The recorder gets the path as it came; it is escaped only where a line is written.
  if (recorder_ != nullptr) {
    recorder_->warned(what, hostPath, why);
    return;
  }
  std::string line(kProgramName);
  line += ": ";
  line += what;
  line += " '";
  line += escapedName(hostPath);
  line += "': ";
  line += why;
  line += '\n';
  // A message that cannot be written has nowhere else to go.
  (void)writeAll(descriptor_, line);
}

// The recorder is not asked here: this message goes straight to the descriptor.
void ListMessages::warnStandardOutput(std::string_view what, int error) {
  anyGiven_ = true;
  std::string line(kProgramName);
  line += ": ";
  line += what;
  line += " standard output: ";
  line += std::strerror(error);
  line += '\n';
  (void)writeAll(descriptor_, line);
}

}  // namespace morvantic::list
