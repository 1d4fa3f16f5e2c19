// The precise model as the sky the event search and the chart read; apart
// from the search itself, so that its tests can give it a made-up sky.
#pragma once

#include <optional>

#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "planning/sky_events.h"

namespace talven {

// The precise model as a SkySource.
class PreciseSky final : public SkySource {
 public:
  PreciseEphemeris At(double julianDateUt) override;
  void StartSeries(double firstJulianDateUt, double stepDays) override;
  const PreciseEphemeris& Next() override;
  void SkipTo(long long index) override;
  EarthPlace Earth(double julianDateTt) override;

 private:
  // Declared first: the series reads it to the end.
  PlanetSegments planets_;
  std::optional<PreciseEphemerisSeries> series_;
};

}  // namespace talven
