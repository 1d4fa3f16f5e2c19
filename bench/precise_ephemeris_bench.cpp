#include <benchmark/benchmark.h>

#include "ephemeris/precise/precise_ephemeris.h"

namespace {

// One precise moment alone (Saturn, the eight moons, the flags), a new
// minute each time, as a screen asks for it. At most 15 us median.
void BM_ComputePreciseEphemeris(benchmark::State& bench) {
  double julianDate = 2461398.625;  // 2026-12-24 03:00 UTC
  for (auto _ : bench) {
    benchmark::DoNotOptimize(talven::ComputePreciseEphemeris(julianDate));
    julianDate += 1.0 / 1440;
  }
}
BENCHMARK(BM_ComputePreciseEphemeris)->Repetitions(5)->ReportAggregatesOnly(true);

// Consecutive moments a minute apart, as `talven ephemeris --to --step 1`
// computes them. At most 3 us a moment on average; a day of moments per
// series, so that the windows' fresh starts are paid for as they are in a
// long range.
void BM_PreciseEphemerisSeries(benchmark::State& bench) {
  constexpr int moments = 1440;
  for (auto _ : bench) {
    talven::PreciseEphemerisSeries series(2461398.5, 1.0 / 1440);
    for (int k = 0; k < moments; ++k) benchmark::DoNotOptimize(series.Next());
  }
  bench.SetItemsProcessed(bench.iterations() * moments);
}
BENCHMARK(BM_PreciseEphemerisSeries)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
