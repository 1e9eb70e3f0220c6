#pragma once

#include "list/list_options.h"
#include "platform/core/command_line.h"

namespace morvantic::list {

// Exit statuses of morvantic-list.
inline constexpr int kListed = 0;
inline constexpr int kPartlyListed = 1;  // some entries could not be listed; the rest is written
inline constexpr int kBadUsage = kUsageErrorStatus;

// Writes the listing of the folders to the output descriptor, warnings to the message
// descriptor, and gives the exit status.
int runLister(const ListOptions& options, int outputDescriptor, int messageDescriptor);

}  // namespace morvantic::list
