/*
 * Gives the event search its sky from the precise model: single moments and the running series
 * both read the one set of planet segments held here.
 */
#include "planning/precise_sky_source.h"

namespace talven {

PreciseEphemeris PreciseSky::At(double julianDateUt) { return ComputePreciseEphemeris(julianDateUt, planets_); }

void PreciseSky::StartSeries(double firstJulianDateUt, double stepDays) {
  series_.reset();
  series_.emplace(firstJulianDateUt, stepDays, planets_);
}

// StartSeries must have come first: until then the optional is empty.
const PreciseEphemeris& PreciseSky::Next() { return series_->Next(); }

void PreciseSky::SkipTo(long long index) { series_->SkipTo(index); }

EarthPlace PreciseSky::Earth(double julianDateTt) { return planets_.Earth(julianDateTt); }

}  // namespace talven
