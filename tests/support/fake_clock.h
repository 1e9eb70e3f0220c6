#pragma once

#include <cmath>
#include <cstdint>

#include "platform/console/clock.h"

namespace morvantic {

// A clock the test sets by hand. Its days begin at the epoch's whole days, so that `seconds`
// is the time of day the console reads, and a value past 86400 lies in the next day.
class FakeClock : public Clock {
 public:
  FakeClock() : Clock(&read) {}

  LocalTime now() override { return time; }

  double seconds = 12 * 3600.0;
  LocalTime time{1994, 1, 15, 13, 45, 7, 0};

 protected:
  // Runs at every reading, before the time is taken: where a test acts in the middle of a scan.
  virtual void onReading() {}

 private:
  static constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

  static EpochReading read(Clock& clock) {
    auto& fake = static_cast<FakeClock&>(clock);
    fake.onReading();
    const double whole = std::floor(fake.seconds);
    auto nanoseconds = static_cast<std::int64_t>(std::llround((fake.seconds - whole) * 1e9));
    auto epochSeconds = static_cast<std::int64_t>(whole);
    if (nanoseconds == 1'000'000'000) ++epochSeconds, nanoseconds = 0;
    return {epochSeconds, nanoseconds};
  }

  std::int64_t dayStartOf(std::int64_t epochSeconds) override {
    const std::int64_t intoDay = (epochSeconds % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
    return epochSeconds - intoDay;
  }
};

}  // namespace morvantic
