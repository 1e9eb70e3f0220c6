/*
 * Times readNumber on single fields of differing shapes, and decodeLineFields on one whole listing
 * line.
 */
#include <benchmark/benchmark.h>

#include <string_view>

#include "analysis/line_fields.h"
#include "analysis/read_number.h"

namespace morvantic {
namespace {

void readField(benchmark::State& state, std::string_view field) {
  for (auto _ : state) {
    std::string_view text = field;
    // Hides the view from the optimiser before the call, so the result can't be worked out
    // beforehand from a constant text.
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(readNumber(text));
  }
}

// The second argument only names the case, as in readField/size; the third is the field passed in.
BENCHMARK_CAPTURE(readField, size, std::string_view("    4804 "));
BENCHMARK_CAPTURE(readField, month, std::string_view("09"));
BENCHMARK_CAPTURE(readField, year, std::string_view("93"));
BENCHMARK_CAPTURE(readField, hex, std::string_view("&H1F40"));
BENCHMARK_CAPTURE(readField, directory, std::string_view("DIR>     "));
BENCHMARK_CAPTURE(readField, heading, std::string_view("ve A is D"));
BENCHMARK_CAPTURE(readField, exponent, std::string_view("  1.5E3  "));

void decodeLine(benchmark::State& state) {
  std::string_view line = "CV       TX$      4804 09-29-93   8:37a";
  for (auto _ : state) {
    // Without this the decoding of an unchanging line could be moved out of the loop.
    benchmark::DoNotOptimize(line);
    benchmark::DoNotOptimize(decodeLineFields(line));
  }
}
BENCHMARK(decodeLine);

}  // namespace
}  // namespace morvantic
