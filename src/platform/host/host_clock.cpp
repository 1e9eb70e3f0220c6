#include "platform/host/host_clock.h"

#include <time.h>

#include <ctime>

namespace morvantic {

namespace {

#ifdef CLOCK_REALTIME_COARSE
constexpr clockid_t kCoarseClock = CLOCK_REALTIME_COARSE;
#else
constexpr clockid_t kCoarseClock = CLOCK_REALTIME;
#endif

// The library reads the kernel's clock from memory the kernel maps into the process, with no
// system call where the host offers it (bench/NOTES.md has the figures of this path).
EpochReading readCoarseClock(Clock&) {
  timespec now;
  clock_gettime(kCoarseClock, &now);
  return {now.tv_sec, now.tv_nsec};
}

}  // namespace

HostClock::HostClock() : Clock(&readCoarseClock) {}

std::int64_t HostClock::dayStartOf(std::int64_t epochSeconds) {
  const std::time_t seconds = epochSeconds;
  std::tm local{};
  localtime_r(&seconds, &local);
  return epochSeconds - ((local.tm_hour * 60L + local.tm_min) * 60 + local.tm_sec);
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
