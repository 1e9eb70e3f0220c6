#pragma once

#include "platform/core/failure.h"

namespace morvantic {

// The code of the failure an action raises, or 0 when it completes.
template <typename Action>
int failureCodeOf(Action&& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

}  // namespace morvantic
