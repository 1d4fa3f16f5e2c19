// The sky's calls into the precise model.
#include "ephemeris/precise_sky.h"

namespace talven {

PreciseEphemeris PreciseEphemerisAt(double julianDateUt) { return ComputePreciseEphemeris(julianDateUt); }

Vector3 PreciseOrbitPointKm(const PreciseMoon& moon, double meanLongitudeRad) {
  return OrbitPointKm(moon, meanLongitudeRad);
}

}  // namespace talven
