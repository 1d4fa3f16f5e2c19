// The geometry of the precise model shared by the single moment and the
// series: vectors, Saturn's apparent place and orientation, the moons' sky
// offsets and the flags from the oblate globe.
#pragma once

#include <array>
#include <cmath>
#include <optional>

#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/tass17.h"
#include "ephemeris/precise/vectors.h"

namespace talven {

// Where a Saturn-centred point (km) stands against the globe seen along a
// direction (the viewer or the Sun toward Saturn), measured after
// stretching the pole axis by equatorial / polar radius, which turns the
// spheroid into a sphere of the equatorial radius and keeps lines straight.
struct GlobeSight {
  double alongKm = 0;    // > 0 beyond the centre, as seen along the direction
  double offAxisKm = 0;  // from the line through the centre
  bool Covered() const { return alongKm > 0 && offAxisKm < saturnEquatorialRadiusKm; }  // behind / in shadow
  bool InFront() const { return alongKm < 0 && offAxisKm < saturnEquatorialRadiusKm; }
};
GlobeSight SightOfGlobe(const Vector3& pointKm, const Vector3& direction, const Vector3& pole);

// Where the line from the Sun through a moon meets the globe (km, Saturn
// centred), when it does on the face the Earth sees; nullopt when the
// shadow misses the globe or falls on its far side.
std::optional<Vector3> ShadowOnGlobeKm(const Vector3& moonKm, const Vector3& sunToSaturn,
                                        const Vector3& earthToSaturn, const Vector3& pole);

// Saturn's pole (unit vector, J2000 equator) at a moment in TT.
Vector3 SaturnPoleAt(double julianDateTt);

// Position angle (degrees, 0 up to 360, north through east) of a direction
// on the sky, the pole, seen at the place of the unit vector toward.
double PositionAngleDeg(const Vector3& pole, const Vector3& toward);

// Everything about Saturn: from its heliocentric place at the moment the
// light left it, the geocentric vector, the Earth (heliocentric position,
// barycentric velocity in AU/day), the light time and the
// precession-nutation matrix of date. Needs julianDateTt set.
struct SaturnPlace {
  Vector3 saturnHelioAU{};
  Vector3 saturnHelioVelocityAUPerDay{};
  Vector3 geocentricAU{};
  Vector3 earthHelioAU{};
  Vector3 earthBaryVelocityAUPerDay{};
  double lightTimeDays = 0;
};
// The Earth at a moment in TT and Saturn where the light left it.
SaturnPlace LocateSaturn(double julianDateTt);
// The matrix from the J2000 mean equator (ICRS) to the true equator and
// equinox of date.
void PrecessionNutation(double julianDateTt, double matrix[3][3]);
void FillSaturn(PreciseEphemeris& e, const SaturnPlace& place, const double precessionNutation[3][3]);

// The moons' offsets and flags from their Saturn-centred states (J2000
// ecliptic, at the moment the light left Saturn); needs FillSaturn first.
void FillMoons(PreciseEphemeris& e, const std::array<tass17::MoonState, 8>& states);

}  // namespace talven
