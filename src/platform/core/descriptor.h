#pragma once

#include <utility>

namespace morvantic {

// Owns a descriptor of the host and closes it when it goes, so that no return or failure on
// the way leaks it. A descriptor below zero (a failed open) is owned as none.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) noexcept : descriptor_(descriptor < 0 ? -1 : descriptor) {}
  Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      close();
      descriptor_ = other.release();
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }

  int get() const noexcept { return descriptor_; }
  bool isOpen() const noexcept { return descriptor_ >= 0; }
  // Gives the descriptor up to the caller, who closes it from then on.
  int release() noexcept { return std::exchange(descriptor_, -1); }
  // Closes the descriptor now (nothing when there is none) and gives the host's error of the
  // close, 0 when there was none. The descriptor is gone either way, even after EINTR.
  int close() noexcept;

 private:
  int descriptor_ = -1;
};

}  // namespace morvantic
