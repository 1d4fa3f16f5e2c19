// The sky's two calls into the precise model, answered from the model
// itself (precise_sky.cpp) in the desktop's build and the page's alike.
#pragma once

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {

// The precise model for one moment (Julian date, UTC).
PreciseEphemeris PreciseEphemerisAt(double julianDateUt);

// A point of the moon's true orbit for its current elements: Saturn-centred,
// J2000 equator, km.
Vector3 PreciseOrbitPointKm(const PreciseMoon& moon, double meanLongitudeRad);

}  // namespace talven
