// The cost of one full drawing of the observation screen, as the main loop
// makes it every ten minutes and after every dialog.
#include <benchmark/benchmark.h>

#include "display/observation_screen.h"
#include "ephemeris/saturn_ephemeris.h"
#include "ephemeris/sky_model.h"
#include "platform/screen.h"
#include "shell/moment.h"
#include "model/program_state.h"

namespace {

void DrawObservationScreen(benchmark::State& bench, float zoomLevel, float orbitsShown,
                           talven::SkyModel model = talven::SkyModel::Classic) {
  talven::ProgramState state;
  talven::FillProgramState(state);
  talven::SetUniversalMoment(state.clock, {2003, 1, 1, 0, 0});
  state.choices.model = model;
  talven::ComputeSky(state, model);
  state.view.zoomLevel = zoomLevel;
  state.view.orbitsShown = orbitsShown;
  state.view.orbitsShownAlt = 1 - orbitsShown;
  talven::platform::Screen screen;
  screen.SetGraphicsMode();
  for (auto _ : bench) {
    talven::DrawViews(state, screen, talven::Clear::First);
    benchmark::DoNotOptimize(screen.Pixels().Data());
  }
}

// The settings at program start: zoom level 5, no orbits in the Earth view.
void BM_DrawViewsAtStartUp(benchmark::State& bench) { DrawObservationScreen(bench, 5, 0); }
BENCHMARK(BM_DrawViewsAtStartUp)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Zoom level 1 with orbits: the largest ellipses, mostly off the screen, and
// Iapetus's orbit some 2163 pixels in radius.
void BM_DrawViewsZoomOneWithOrbits(benchmark::State& bench) { DrawObservationScreen(bench, 1, 1); }
BENCHMARK(BM_DrawViewsZoomOneWithOrbits)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same two in the precise model: every moon at its true place, and at
// zoom level 1 the true orbits, 181 points each, of the four moons whose
// orbits fit the view (the next three given up part way round).
void BM_DrawViewsPreciseAtStartUp(benchmark::State& bench) {
  DrawObservationScreen(bench, 5, 0, talven::SkyModel::Precise);
}
BENCHMARK(BM_DrawViewsPreciseAtStartUp)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DrawViewsPreciseZoomOneWithOrbits(benchmark::State& bench) {
  DrawObservationScreen(bench, 1, 1, talven::SkyModel::Precise);
}
BENCHMARK(BM_DrawViewsPreciseZoomOneWithOrbits)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
