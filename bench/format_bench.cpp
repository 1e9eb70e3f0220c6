/*
 * Times formatLine on one row of ten figures, with the shares divided as the formatter asks for
 * each value and the pieces joined in one reused string.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "report/numeric_template.h"
#include "report/percentage.h"

namespace morvantic {
namespace {

constexpr const char* kMonthRow =
    "## ####, ##.#%  #######, ##.#%      ## ####, ##.#%  #######, ##.#%";

// The same row with its shares divided on the way, handed piece by piece to a sink.
void streamMonthRow(benchmark::State& state) {
  const NumericTemplate pattern = parseTemplate(kMonthRow);
  const float totalFiles = 400;
  const float totalK = 89264;
  const std::array<float, 10> figures = {11, 1234, 1234, 123456, 123456, 11, 31, 31, 4321, 4321};
  // Runs parallel to figures: zero marks a figure passed on as it is, any other value is the total
  // to divide by, so index 2 gives percentOf(1234, 400).
  const std::array<float, 10> totals = {0, 0, totalFiles, 0, totalK, 0, 0, totalFiles, 0, totalK};
  std::string sink;
  for (auto _ : state) {
    // Clearing keeps the capacity, so later rows need no new allocation here.
    sink.clear();
    formatLine(
        pattern, figures.size(),
        [&](std::size_t i) {
          return totals[i] == 0 ? figures[i] : percentOf(figures[i], totals[i]);
        },
        [&](std::string_view piece) { sink.append(piece); });
    benchmark::DoNotOptimize(sink.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(streamMonthRow);

}  // namespace
}  // namespace morvantic
