#pragma once

#include "platform/files/files.h"
#include "support/failure_code.h"

namespace morvantic {

// Whether a channel is open: its reader or its output is there to be had.
inline bool isOpen(Files& files, int channel) {
  return failureCodeOf([&] { files.reader(channel); }) == 0 ||
         failureCodeOf([&] { files.writer(channel); }) == 0;
}

}  // namespace morvantic
