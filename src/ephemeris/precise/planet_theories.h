// The Earth and Saturn straight from their theories: the Earth from ERFA's
// eraEpv00 (VSOP2000-based, 1900-2100 errors of 3.7 km rms against DE405),
// Saturn from VSOP87 as Debian's libnova carries it. Both are slow (tens of
// microseconds a call); planets.h tabulates them for the years the program
// is used in.
#pragma once

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {

struct EarthPlace {
  Vector3 heliocentricAU{};
  Vector3 sunBarycentricAU{};  // the Sun from the solar system's barycentre
  Vector3 barycentricVelocityAUPerDay{};
};

// J2000 mean equator (ERFA's BCRS axes, 23 mas of frame bias apart), TT
// taken as TDB.
EarthPlace EarthFromTheory(double julianDateTt);
// Saturn's heliocentric place, J2000 mean equator, AU.
Vector3 SaturnFromTheory(double julianDateTt);

}  // namespace talven
