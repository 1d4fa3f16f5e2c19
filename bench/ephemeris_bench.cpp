#include <benchmark/benchmark.h>

#include "ephemeris/saturn_ephemeris.h"
#include "shell/moment.h"
#include "model/program_state.h"

namespace {

// One call of ComputeEphemeris for a new minute, as the main loop makes it
// when the displayed minute changes.
void BM_ComputeEphemeris(benchmark::State& bench) {
  talven::ProgramState state;
  talven::FillProgramState(state);
  talven::SetUniversalMoment(state.clock, {2003, 1, 1, 0, 0});
  float minute = 0;
  for (auto _ : bench) {
    state.clock.minute = minute;
    minute = minute >= 59 ? 0 : minute + 1;
    talven::ComputeEphemeris(state);
    benchmark::DoNotOptimize(state.ephemeris);
    benchmark::DoNotOptimize(state.catalogue);
  }
}
BENCHMARK(BM_ComputeEphemeris)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
