#include "platform/host/host_clock.h"

#include <dlfcn.h>
#include <time.h>

#include <ctime>

namespace morvantic {

namespace {

#ifdef CLOCK_REALTIME_COARSE
constexpr clockid_t kCoarseClock = CLOCK_REALTIME_COARSE;
#else
constexpr clockid_t kCoarseClock = CLOCK_REALTIME;
#endif

using ReadKernelClock = int (*)(clockid_t, timespec*);

// The kernel's clock entry in the virtual library it maps into every process, which is
// already loaded: it is looked up, never loaded. The library function around it is the
// fallback where the host has none.
ReadKernelClock kernelClockEntry() {
#ifdef RTLD_NOLOAD
  if (void* const vdso = dlopen("linux-vdso.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD))
    if (void* const entry = dlsym(vdso, "__vdso_clock_gettime"))
      return reinterpret_cast<ReadKernelClock>(entry);
#endif
  return &clock_gettime;
}

const ReadKernelClock readKernelClock = kernelClockEntry();

EpochReading readCoarseClock(Clock&) {
  timespec now;
  readKernelClock(kCoarseClock, &now);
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
