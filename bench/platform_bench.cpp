// The drawing costs that the screens rely on: a fill of the whole screen and
// circles far larger than the screen, of which only a short arc is visible.
#include <benchmark/benchmark.h>

#include "platform/surface.h"

namespace {

using talven::platform::DrawEllipse;
using talven::platform::FloodFill;
using talven::platform::Surface;

void BM_FloodFillWholeEmptyScreen(benchmark::State& state) {
  Surface surface;
  for (auto _ : state) {
    // The fill passes through its own paint colour, so every pass repaints
    // the whole screen.
    FloodFill(surface, 320, 240, 3, 15);
    benchmark::DoNotOptimize(surface.Data());
  }
}
BENCHMARK(BM_FloodFillWholeEmptyScreen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The circle's centre 2100 pixels below the screen's centre: its top arc
// crosses the screen from side to side.
void BM_CircleRadius2200CentreFarBelow(benchmark::State& state) {
  Surface surface;
  for (auto _ : state) {
    DrawEllipse(surface, 320, 240 + 2100, 2200, 15);
    benchmark::DoNotOptimize(surface.Data());
  }
}
BENCHMARK(BM_CircleRadius2200CentreFarBelow)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CircleRadius1e9CrossingTheScreen(benchmark::State& state) {
  Surface surface;
  for (auto _ : state) {
    DrawEllipse(surface, 320, 240 + 1e9F - 100, 1e9F, 15);
    benchmark::DoNotOptimize(surface.Data());
  }
}
BENCHMARK(BM_CircleRadius1e9CrossingTheScreen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
