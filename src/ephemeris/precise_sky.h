// The sky's two calls into the precise model. The desktop's build answers
// them from the model itself (precise_sky.cpp); the page's, which has no
// precise model, from precise_sky_absent.cpp, where PreciseModelAvailable()
// is false and neither is reached.
#pragma once

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {

// The precise model for one moment (Julian date, UTC).
PreciseEphemeris PreciseEphemerisAt(double julianDateUt);

// A point of the moon's true orbit for its current elements: Saturn-centred,
// J2000 equator, km.
Vector3 PreciseOrbitPointKm(const PreciseMoon& moon, double meanLongitudeRad);

}  // namespace talven
