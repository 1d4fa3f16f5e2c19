// The precise model as the sky the event search and the chart read; apart
// from the search itself, so that its tests can give it a made-up sky.
#include "planning/sky_events.h"

namespace talven {

PreciseEphemeris PreciseSky::At(double julianDateUt) { return ComputePreciseEphemeris(julianDateUt); }

void PreciseSky::StartSeries(double firstJulianDateUt, double stepDays) {
  series_.reset();
  series_.emplace(firstJulianDateUt, stepDays);
}

const PreciseEphemeris& PreciseSky::Next() { return series_->Next(); }

}  // namespace talven
