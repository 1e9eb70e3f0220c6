#include "platform/core/real_path.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace morvantic {

RealPath realPathOf(const std::string& path) {
  // Asked for no buffer, the host allocates the answer, which is freed here.
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  if (!real) return {{}, errno};
  return {real.get(), 0};
}

}  // namespace morvantic
