#include "planning/moon_chart.h"

#include <cmath>
#include <numbers>

namespace talven {

double RingEastRadii(const PreciseMoon& moon, double poleAngleDeg) {
  const double angle = poleAngleDeg * std::numbers::pi / 180;
  return moon.eastRadii * std::cos(angle) - moon.northRadii * std::sin(angle);
}

ChartSamples SampleChart(double firstJulianDateUt, double lastJulianDateUt, double stepDays,
                         const std::array<bool, preciseMoonCount>& moons, SkySource& sky) {
  ChartSamples samples;
  samples.firstJulianDateUt = firstJulianDateUt;
  samples.lastJulianDateUt = lastJulianDateUt;
  samples.stepDays = stepDays;
  samples.moons = moons;
  const auto count = static_cast<std::size_t>(std::floor((lastJulianDateUt - firstJulianDateUt) / stepDays + 1e-9)) + 1;
  samples.ringEastRadii.resize(count);
  samples.sight.resize(count);
  sky.StartSeries(firstJulianDateUt, stepDays);
  for (std::size_t k = 0; k < count; ++k) {
    const PreciseEphemeris& e = sky.Next();
    for (int i = 0; i < preciseMoonCount; ++i) {
      const PreciseMoon& moon = e.moons[i];
      samples.ringEastRadii[k][i] = RingEastRadii(moon, e.poleAngleDeg);
      samples.sight[k][i] = moon.occulted ? MoonSight::Behind : moon.eclipsed ? MoonSight::Eclipsed : MoonSight::Clear;
    }
  }
  return samples;
}

}  // namespace talven
