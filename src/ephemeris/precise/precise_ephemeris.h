// The sky as it is: the Earth from ERFA, Saturn from VSOP87, its eight moons
// from the TASS 1.7 theory, with light time, for one moment in UTC. A model
// of its own beside the compact one (saturn_ephemeris.h), which it leaves
// untouched.
//
// Frames: vectors and the sky offsets eastRadii/northRadii are on the axes of
// the mean equator and equinox of J2000; right ascension and declination are
// the apparent place of date. Everything is double precision.
#pragma once

#include <memory>
#include <string_view>

#include "model/precise_results.h"

namespace talven {

// True outside the span the theories are known to cover well (1900 to 2100).
bool PreciseAccuracyUnknown(double julianDateUt);

// TT - UTC in seconds for a moment given as a Julian date in UTC: from the
// leap-second table from 1960, the last value kept beyond it, the Espenak
// and Meeus polynomials before 1960.
double DeltaTSeconds(double julianDateUt);

class PlanetSegments;

// The whole precise model for one moment (Julian date, UTC). Outside the
// planets' tables (1900 to 2100) the first calls the theories, the second
// fits and keeps the planets' granules in `planets` (planets.h), for a run
// of moments as quick in any century as inside the tables.
PreciseEphemeris ComputePreciseEphemeris(double julianDateUt);
PreciseEphemeris ComputePreciseEphemeris(double julianDateUt, PlanetSegments& planets);

// A point of a moon's orbit for its current elements at another mean
// longitude: Saturn-centred, J2000 equator, km.
Vector3 OrbitPointKm(const PreciseMoon& moon, double meanLongitudeRad);

// Consecutive moments a fixed step apart, cheaper than each alone: the
// series' arguments advance by fixed angles from one moment to the next and
// the slowly varying quantities are shared; every result stays within 1e-6
// radii of ComputePreciseEphemeris of the same moment.
// The planets' granules fitted outside the tables are the series' own, or
// those of `planets`, which must outlive it.
//
// The moments are taken in windows of WindowSteps(stepDays) steps counted
// from the first moment (and a window ends early where TT - UTC changes), so
// that a series that skips to a multiple of WindowSteps gives there, and
// from there on, the very records of one that went through every moment
// before: a long range can be computed in pieces on several threads.
class PreciseEphemerisSeries {
 public:
  PreciseEphemerisSeries(double firstJulianDateUt, double stepDays);
  PreciseEphemerisSeries(double firstJulianDateUt, double stepDays, PlanetSegments& planets);
  ~PreciseEphemerisSeries();
  PreciseEphemerisSeries(const PreciseEphemerisSeries&) = delete;
  PreciseEphemerisSeries& operator=(const PreciseEphemerisSeries&) = delete;
  // The first moment, then one step later at each call.
  const PreciseEphemeris& Next();
  // The next call gives moment `index` (0 the first), computed afresh.
  void SkipTo(long long index);

  // The steps of a whole window, at least 1.
  static long long WindowSteps(double stepDays);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The names the precise model and its output use, Mimas to Iapetus.
std::string_view PreciseMoonName(int index);

}  // namespace talven
