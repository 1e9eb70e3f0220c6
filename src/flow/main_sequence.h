#pragma once

#include "platform/console/console.h"
#include "platform/files/files.h"

namespace morvantic {

// The program's one path from start to end: title screen, form, analysis, report, end.
// Returns the exit status: 0 on every path of the run, 128 + the signal when a terminating
// signal ended it.
int runMainSequence(Console& console, Files& files);

}  // namespace morvantic
