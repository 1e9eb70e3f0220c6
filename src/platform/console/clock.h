#pragma once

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

// The host's time of day. The console turns it into the 18.2 Hz steps of its clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight; may come from a coarse host clock. Called per listing line.
  virtual double secondsSinceMidnight() = 0;
  // The local date and time, for the date and time texts.
  virtual LocalTime now() = 0;
};

}  // namespace morvantic
