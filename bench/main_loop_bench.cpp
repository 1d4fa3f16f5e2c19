// The main loop's passes on the virtual clock: the pass that only looks at
// the clock and the keyboard (what the loop does between seconds), the pass
// of a new second (time lines and blink) and the pass of a new minute (with
// the drawing over the screen).
#include <benchmark/benchmark.h>

#include <sstream>

#include "platform/screen.h"
#include "platform/virtual_host.h"
#include "shell/program.h"

namespace {

struct LoopFixture {
  LoopFixture() {
    host.stopWhenOutOfKeys = false;
    host.clock.Set("03-15-2026 21:05:30");
    StartProgram(program);
    Restart(program);
    RunPass(program);
  }
  talven::platform::Screen screen;
  talven::platform::VirtualHost host;
  std::ostringstream out;
  std::ostringstream err;
  talven::Program program{screen, host, out, err};
};

void BM_PassWithNothingToDo(benchmark::State& bench) {
  LoopFixture loop;
  for (auto _ : bench) benchmark::DoNotOptimize(talven::RunPass(loop.program));
}
BENCHMARK(BM_PassWithNothingToDo);

void BM_PassOfANewSecond(benchmark::State& bench) {
  LoopFixture loop;
  // 21:05:31 to 21:05:58 and back: never a new minute.
  int second = 0;
  for (auto _ : bench) {
    loop.host.clock.Advance(second++ % 28 == 27 ? -27 : 1);
    benchmark::DoNotOptimize(talven::RunPass(loop.program));
  }
}
BENCHMARK(BM_PassOfANewSecond);

void BM_PassOfANewMinute(benchmark::State& bench) {
  LoopFixture loop;
  // 21:06:31, 21:07:32, 21:08:33 and back to 21:05:30: a new second and a
  // new minute each time (the loop looks at the minute only on a new
  // second), never a new tens digit.
  int minute = 0;
  for (auto _ : bench) {
    loop.host.clock.Advance(minute++ % 4 == 3 ? -183 : 61);
    benchmark::DoNotOptimize(talven::RunPass(loop.program));
  }
}
BENCHMARK(BM_PassOfANewMinute)->Unit(benchmark::kMicrosecond);

}  // namespace
