#pragma once

#include <functional>

#include "platform/failure.h"

namespace morvantic {

// The code of the failure an action raises, or 0 when it completes.
inline int failureCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

}  // namespace morvantic
