#pragma once

#include <time.h>

#include <ctime>

#include "platform/console/clock.h"

namespace morvantic {

// The host's local time. The time of day comes from the kernel's coarse clock, which costs
// a few nanoseconds a reading: the console's clock moves in 55 ms steps anyway.
class HostClock final : public Clock {
 public:
  HostClock();

  double secondsSinceMidnight() override { return readSecondsSinceMidnight(); }
  LocalTime now() override;

  // The same reading, inline, for the console, which takes one per listing line. The kernel's
  // clock is read straight through its own entry point where the host has one: the library
  // function around it costs half as much again as the reading.
  double readSecondsSinceMidnight() {
    timespec now;
    readCoarse_(kCoarseClock, &now);
    // Read member by member: a copy of the whole struct right after the kernel's two 8-byte
    // stores is one 16-byte load that stalls on them, which costs more than the reading itself.
    if (now.tv_sec < dayStart_ || now.tv_sec >= nextDayStart_) [[unlikely]]
      findDayStart(now.tv_sec);
    return static_cast<double>(now.tv_sec - dayStart_) + static_cast<double>(now.tv_nsec) * 1e-9;
  }

 private:
#ifdef CLOCK_REALTIME_COARSE
  static constexpr clockid_t kCoarseClock = CLOCK_REALTIME_COARSE;
#else
  static constexpr clockid_t kCoarseClock = CLOCK_REALTIME;
#endif
  using ReadClock = int (*)(clockid_t, timespec*);

  void findDayStart(std::time_t epochSeconds);

  ReadClock readCoarse_;
  // The local time of day is the epoch seconds plus the offset of the zone, which is looked
  // up again when the day (as the offset last gave it) changes, so that a change of summer
  // time at midnight is seen.
  std::time_t dayStart_ = 0;
  std::time_t nextDayStart_ = 0;
};

}  // namespace morvantic
