#include "platform/host_clock.h"

#include <time.h>

namespace morvantic {

namespace {
// Filled in place and read member by member: a copy of the whole struct right after the
// kernel's two 8-byte stores is one 16-byte load that stalls on them, which costs more than
// the reading itself.
void coarseNow(timespec& now) {
#ifdef CLOCK_REALTIME_COARSE
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
#else
  clock_gettime(CLOCK_REALTIME, &now);
#endif
}
}  // namespace

double HostClock::secondsSinceMidnight() {
  timespec now;
  coarseNow(now);
  if (now.tv_sec < dayStart_ || now.tv_sec >= nextDayStart_) {
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    const long intoDay = (local.tm_hour * 60L + local.tm_min) * 60 + local.tm_sec;
    dayStart_ = now.tv_sec - intoDay;
    nextDayStart_ = dayStart_ + 24 * 60 * 60;
  }
  return static_cast<double>(now.tv_sec - dayStart_) + static_cast<double>(now.tv_nsec) * 1e-9;
}

LocalTime HostClock::now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000)};
}

}  // namespace morvantic
