#pragma once

#include "platform/console/clock.h"

namespace morvantic {

// The host's local time. The time of day comes from the kernel's coarse clock, which costs a
// few nanoseconds a reading: the console's clock moves in 55 ms steps anyway.
class HostClock final : public Clock {
 public:
  HostClock();

  LocalTime now() override;

 private:
  std::int64_t dayStartOf(std::int64_t epochSeconds) override;
};

}  // namespace morvantic
