#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "ephemeris/precise/planets.h"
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

namespace {

// One precise moment alone in 1850, outside the build-time tables, against
// the same in 2027, paired: each iteration times a batch of moments in each
// year (a new minute each time), the planets' granules of 1850 fitted on
// first use and kept, as a long session or a search keeps them. The
// counter ratio1850To2027 is the median iteration's ratio; at most 2.
void BM_PreciseMomentOutsideTheTables(benchmark::State& bench) {
  using Clock = std::chrono::steady_clock;
  constexpr int batch = 200;
  talven::PlanetSegments planets;
  double jd1850 = 2396758.5;  // 1850-03-01
  double jd2027 = 2461465.5;  // 2027-03-01
  std::vector<double> ratios;
  for (auto _ : bench) {
    const auto time = [&](double& julianDate) {
      const auto start = Clock::now();
      for (int k = 0; k < batch; ++k) {
        benchmark::DoNotOptimize(talven::ComputePreciseEphemeris(julianDate, planets));
        julianDate += 1.0 / 1440;
      }
      return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const double outside = time(jd1850);
    const double inside = time(jd2027);
    ratios.push_back(outside / inside);
  }
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
  bench.counters["ratio1850To2027"] = ratios[ratios.size() / 2];
  bench.SetItemsProcessed(bench.iterations() * 2 * batch);
}
BENCHMARK(BM_PreciseMomentOutsideTheTables)->Unit(benchmark::kMillisecond);

}  // namespace
