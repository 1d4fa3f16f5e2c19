/*
 * Walks the sky source once at even steps and turns each moment's moon positions into offsets
 * along the rings and a visibility state, stored by sample and moon.
 */
#include "planning/moon_chart.h"

#include <cmath>

#include "ephemeris/precise/ring_frame.h"

namespace talven {

ChartSamples SampleChart(double firstJulianDateUt, double lastJulianDateUt, double stepDays,
                         const std::array<bool, preciseMoonCount>& moons, SkySource& sky) {
  ChartSamples samples;
  samples.firstJulianDateUt = firstJulianDateUt;
  samples.lastJulianDateUt = lastJulianDateUt;
  samples.stepDays = stepDays;
  samples.moons = moons;
  // The 1e-9 keeps the last sample when division lands just under a whole number; 1 day at 0.3
  // gives floor(3.33) + 1 = 4 samples, ending at 0.9.
  const auto count = static_cast<std::size_t>(std::floor((lastJulianDateUt - firstJulianDateUt) / stepDays + 1e-9)) + 1;
  samples.ringEastRadii.resize(count);
  samples.sight.resize(count);
  // Must precede Next(), which in PreciseSky reads the series made here.
  sky.StartSeries(firstJulianDateUt, stepDays);
  for (std::size_t k = 0; k < count; ++k) {
    const PreciseEphemeris& e = sky.Next();
    const RingFrame frame(e);
    // Unselected moons are filled in too; samples.moons only carries the choice along.
    for (int i = 0; i < preciseMoonCount; ++i) {
      const PreciseMoon& moon = e.moons[i];
      // Turned in km, as for the Earth view, so that the chart puts a moon
      // exactly where the view does.
      const RingFramePoint at =
          frame.OfSky(moon.eastRadii * saturnEquatorialRadiusKm, moon.northRadii * saturnEquatorialRadiusKm);
      samples.ringEastRadii[k][i] = at.majorKm / saturnEquatorialRadiusKm;
      // Occultation is tested first, so a moon both hidden and in shadow counts as Behind.
      samples.sight[k][i] = moon.occulted ? MoonSight::Behind : moon.eclipsed ? MoonSight::Eclipsed : MoonSight::Clear;
    }
  }
  return samples;
}

}  // namespace talven
