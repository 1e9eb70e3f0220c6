/*
 * Times a reading of the host clock, a clock reading through a Console, and a turn of the progress
 * indicator, all without any real display.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/progress_indicator.h"
#include "platform/console/console.h"
#include "platform/console/terminal.h"
#include "platform/host/host_clock.h"

namespace morvantic {
namespace {

// Drops frames and tones and answers a key request at once with an empty string, so it adds almost
// nothing to the times.
class SilentTerminal : public TerminalBackEnd {
 public:
  void present(const Screen&) override {}
  std::string readKey(bool) override { return {}; }
  void tone(int, int) override {}
};

void hostClockReading(benchmark::State& state) {
  HostClock clock;
  for (auto _ : state) benchmark::DoNotOptimize(clock.secondsSinceMidnight());
}
BENCHMARK(hostClockReading);

void consoleClockReading(benchmark::State& state) {
  SilentTerminal terminal;
  HostClock clock;
  Console console(terminal, clock);
  for (auto _ : state) benchmark::DoNotOptimize(console.clockSeconds());
}
BENCHMARK(consoleClockReading);

void indicatorTurn(benchmark::State& state) {
  SilentTerminal terminal;
  HostClock clock;
  Console console(terminal, clock);
  ProgressIndicator indicator;
  // Started once, outside the timed loop.
  indicator.start(console);
  for (auto _ : state) {
    indicator.turn(console);
    // This reset is timed along with the turn, so the result covers the pair.
    console.resetTextWindow();
  }
}
BENCHMARK(indicatorTurn);

}  // namespace
}  // namespace morvantic
