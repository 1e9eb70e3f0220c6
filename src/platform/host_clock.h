#pragma once

#include <ctime>

#include "platform/clock.h"

namespace morvantic {

// The host's local time. The time of day comes from the kernel's coarse clock, which costs
// a few nanoseconds a reading: the console's clock moves in 55 ms steps anyway.
class HostClock : public Clock {
 public:
  double secondsSinceMidnight() override;
  LocalTime now() override;

 private:
  // The local time of day is the epoch seconds plus the offset of the zone, which is looked
  // up again when the day (as the offset last gave it) changes, so that a change of summer
  // time at midnight is seen.
  std::time_t dayStart_ = 0;
  std::time_t nextDayStart_ = 0;
};

}  // namespace morvantic
