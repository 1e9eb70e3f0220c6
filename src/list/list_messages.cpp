#include "list/list_messages.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/core/escaped_name.h"

namespace morvantic::list {

void ListMessages::warn(std::string_view what, std::string_view hostPath, int error) {
  warn(what, hostPath, std::string_view(std::strerror(error)));
}

void ListMessages::warn(std::string_view what, std::string_view hostPath, std::string_view why) {
  anyGiven_ = true;
  std::string line(kProgramName);
  line += ": ";
  line += what;
  line += " '";
  line += escapedName(hostPath);
  line += "': ";
  line += why;
  line += '\n';
  // A message that cannot be written has nowhere else to go.
  for (std::size_t sent = 0; sent < line.size();) {
    const ssize_t n = ::write(descriptor_, line.data() + sent, line.size() - sent);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace morvantic::list
