#include "platform/host/host_clock.h"

#include <dlfcn.h>

namespace morvantic {

namespace {
// The kernel's clock entry in the virtual library it maps into every process, which is
// already loaded: it is looked up, never loaded. Null where the host has none.
void* kernelClockEntry() {
#ifdef RTLD_NOLOAD
  void* const vdso = dlopen("linux-vdso.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!vdso) return nullptr;
  return dlsym(vdso, "__vdso_clock_gettime");
#else
  return nullptr;
#endif
}
}  // namespace

HostClock::HostClock() {
  static void* const entry = kernelClockEntry();
  readCoarse_ = entry ? reinterpret_cast<ReadClock>(entry) : &clock_gettime;
}

void HostClock::findDayStart(std::time_t epochSeconds) {
  std::tm local{};
  localtime_r(&epochSeconds, &local);
  const long intoDay = (local.tm_hour * 60L + local.tm_min) * 60 + local.tm_sec;
  dayStart_ = epochSeconds - intoDay;
  nextDayStart_ = dayStart_ + 24 * 60 * 60;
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
