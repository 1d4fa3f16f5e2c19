// The Earth and Saturn straight from their theories. The Earth from ERFA's
// eraEpv00 (VSOP2000-based, fitted to DE405 over 1900-2100 with errors of
// 3.7 km rms there) inside those years, and from VSOP87 (as Debian's
// libnova carries it, the theory of the Earth meant for some thousands of
// years) outside them: eraEpv00's fitted terms run away from the other
// theories outside their span (200 km in the Sun's distance by 1000 and
// 3000, where VSOP87 stays within 60 km of python3-ephem). Saturn from
// VSOP87 always. The Sun's barycentric place is eraEpv00's everywhere,
// the only theory at hand that has it; it moves the aberration by
// microarcseconds. All are slow (tens of microseconds a call); planets.h
// tabulates them.
#pragma once

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {

// The span of eraEpv00's Earth: 1899 December 28, where the tables made at
// build time start (a margin for Saturn's light time before 1900), to 2101
// February 24, where their longest granules end. Both ends fall between
// granules of every body, so that no granule is fitted across the change
// of theory (some 20 km).
inline constexpr double erfaEarthFromJulianDate = 2415016.5;
inline constexpr double erfaEarthUntilJulianDate = 2488488.5;

struct EarthPlace {
  Vector3 heliocentricAU{};
  Vector3 sunBarycentricAU{};  // the Sun from the solar system's barycentre
  Vector3 barycentricVelocityAUPerDay{};
};

// J2000 mean equator (ERFA's BCRS axes, 23 mas of frame bias apart), TT
// taken as TDB. The Earth's theory changes at the ends of eraEpv00's span.
EarthPlace EarthFromTheory(double julianDateTt);
Vector3 EarthHeliocentricFromTheory(double julianDateTt);
Vector3 SunBarycentricFromTheory(double julianDateTt);
// Saturn's heliocentric place, J2000 mean equator, AU.
Vector3 SaturnFromTheory(double julianDateTt);

}  // namespace talven
