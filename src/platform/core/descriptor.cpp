#include "platform/core/descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace morvantic {

int Descriptor::close() noexcept {
  if (descriptor_ < 0) return 0;
  // Linux frees the descriptor even when the close is interrupted, so it is never closed twice.
  return ::close(release()) == 0 ? 0 : errno;
}

}  // namespace morvantic
