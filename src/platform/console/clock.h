#pragma once

#include <cstdint>

namespace morvantic {

struct LocalTime {
  int year = 1994;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredth = 0;
};

// A moment as the host's clock counts it: seconds since the epoch and the nanoseconds into
// that second.
struct EpochReading {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
};

// The time of day for the console. The scan asks for it line after line, so the reading is
// inline here and makes one call to the reading the clock was built with; the local day it
// falls in is looked up only when a reading leaves the day found last. The host's clock and
// the tests' clock differ only in that reading and in the two rare lookups below, so the tests
// run the console's clock as the program does.
class Clock {
 public:
  using ReadEpoch = EpochReading (*)(Clock& clock);

  virtual ~Clock() = default;

  // Seconds since local midnight.
  double secondsSinceMidnight() {
    const EpochReading now = read_(*this);
    if (now.seconds < dayStart_ || now.seconds >= nextDayStart_) [[unlikely]]
      findDay(now.seconds);
    return static_cast<double>(now.seconds - dayStart_) +
           static_cast<double>(now.nanoseconds) * 1e-9;
  }

  // The local date and time, for the date and time texts.
  virtual LocalTime now() = 0;

 protected:
  explicit Clock(ReadEpoch read) : read_(read) {}

  // The epoch second at which the local day holding `epochSeconds` began.
  virtual std::int64_t dayStartOf(std::int64_t epochSeconds) = 0;

 private:
  // The next day is looked up again when it comes, so that a change of summer time at
  // midnight is seen.
  void findDay(std::int64_t epochSeconds) {
    dayStart_ = dayStartOf(epochSeconds);
    nextDayStart_ = dayStart_ + std::int64_t{24} * 60 * 60;
  }

  ReadEpoch read_;
  std::int64_t dayStart_ = 0;
  std::int64_t nextDayStart_ = 0;
};

}  // namespace morvantic
