// Saturn's place and the geometry of its rings and moons for the moment of
// the observation clock.
#pragma once

#include "model/compact_ephemeris.h"

namespace talven {

struct ProgramState;


// Reads the universal fields of the clock, the constants and the catalogue's
// fixed columns; writes state.ephemeris and every moon's orbitLongitudeDeg.
void ComputeEphemeris(ProgramState& state);

// The stage of ComputeEphemeris that places the moons and the central
// meridian; needs the Julian date, Saturn's anomalies, the distance and the
// Sun-Saturn-Earth angle of the same call.
void ComputeSatelliteLongitudes(ProgramState& state);

// arcsin of a pole cosine in degrees, the way the ring and Iapetus tilts take
// it (through the complement, in single precision); 0 for a plane seen
// exactly edge on.
float TiltToLineOfSightDeg(float poleCosine);

// The right ascension in degrees, 0 up to 360, in the quadrant of
// (x1, y1) = (cos, sin) of the longitude, the latter times cos obliquity;
// 90 or 270 by the sign of y1 when x1 is exactly 0.
float RightAscensionDeg(float y1, float x1);

// Saturn's angular diameter in arcsec at the distance, as the data page
// shows it (165.6 at 1 AU).
float SaturnAngularSizeArcsec(float earthSaturnDistanceAU);

}  // namespace talven
