#pragma once

#include <sys/ioctl.h>

#include <fstream>
#include <string>

namespace morvantic::e2e {

// Whether the program has taken every byte written so far into the pipe (or fifo) whose end
// the test holds as fd, and waits for more in poll(): all that it read is then scanned and
// shown, and a check may look.
inline bool pipeDrainedBy(int fd, int pid) {
  int unread = 0;
  if (::ioctl(fd, FIONREAD, &unread) != 0 || unread != 0) return false;
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  std::string where;
  wchan >> where;
  return where == "do_sys_poll";
}

}  // namespace morvantic::e2e
