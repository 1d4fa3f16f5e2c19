// The geometry of the precise model shared by the single moment and the
// series: Saturn's apparent place and orientation, the moons' sky offsets,
// their light-time shifts and their flags (from the globe, globe.h).
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/tass17.h"
#include "ephemeris/precise/vectors.h"

namespace talven {

// The longitude on the J2000 ecliptic (obliquityJ2000Arcsec) of a vector on
// the J2000 equator, radians, -pi up to pi.
double EclipticLongitudeRad(const Vector3& v);

// Saturn's pole (unit vector, J2000 equator) at a moment in TT.
Vector3 SaturnPoleAt(double julianDateTt);

// The latitude (degrees) of a direction (unit vector, J2000 equator) on
// the plane of Saturn's rings and equator for a pole (unit vector, J2000
// equator): positive on the pole's side. The model passes SaturnPoleAt's
// pole; a table computed with another pole can be checked with its own.
double RingTiltDeg(const Vector3& pole, const Vector3& direction);

// Position angle (degrees, 0 up to 360, north through east) of a direction
// on the sky, the pole, seen at the place of the unit vector toward.
double PositionAngleDeg(const Vector3& pole, const Vector3& toward);

// Saturn as the Earth sees it at one moment: its heliocentric place and
// velocity at the moment the light left it, the vector from the Earth to
// that place, the Earth's heliocentric place and barycentric velocity, and
// the light time (J2000 equator, AU, AU/day, days).
struct SaturnPlace {
  Vector3 saturnHelioAU{};
  Vector3 saturnHelioVelocityAUPerDay{};
  Vector3 geocentricAU{};
  Vector3 earthHelioAU{};
  Vector3 earthBaryVelocityAUPerDay{};
  double lightTimeDays = 0;
};
// The Earth at a moment in TT and Saturn where the light left it.
SaturnPlace LocateSaturn(double julianDateTt, PlanetSegments& planets);
// The matrix from the J2000 mean equator (ICRS) to the true equator and
// equinox of date.
void PrecessionNutation(double julianDateTt, double matrix[3][3]);

// PrecessionNutation's matrix for a run of moments, from Chebyshev series
// over granules of a few days fitted on first use and kept, the last one
// at a time: within a few units of the last place of ERFA's own (some
// 1e-15, under 1e-9 arcseconds), for a small part of the cost of ERFA's
// nutation series at each moment. The granules lie at fixed dates, so that
// a moment's matrix is the same whatever moments came before it.
class PrecessionNutationGranules {
 public:
  void At(double julianDateTt, double matrix[3][3]);

 private:
  long long granule_ = 0;
  std::vector<double> coefficients_;  // empty until the first moment
};

// Saturn's apparent place of date (annual aberration, frame bias,
// precession and nutation) from its place, the unit vector of its
// geocentric one and the matrix.
struct ApparentPlace {
  double rightAscensionDeg = 0;  // 0 up to 360
  double declinationDeg = 0;
};
ApparentPlace ApparentPlaceOfDate(const SaturnPlace& place, const Vector3& earthToSaturn,
                                  const double precessionNutation[3][3]);

// Saturn's fields of the ephemeris (apparent place of date, distances,
// pole, ring tilts, central meridian, heliocentric longitudes) from its
// place and that matrix; needs e.julianDateTt set.
void FillSaturn(PreciseEphemeris& e, const SaturnPlace& place, const double precessionNutation[3][3]);

// The moons' offsets and flags from their Saturn-centred states (J2000
// ecliptic, at the moment the light left Saturn); needs FillSaturn first.
void FillMoons(PreciseEphemeris& e, const std::array<tass17::MoonState, 8>& states);

}  // namespace talven
