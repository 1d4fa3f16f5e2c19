// The sky with the precise model built in: the desktop's.
#include "ephemeris/precise_sky.h"

#include "ephemeris/sky_model.h"

namespace talven {

bool PreciseModelAvailable() { return true; }

PreciseEphemeris PreciseEphemerisAt(double julianDateUt) { return ComputePreciseEphemeris(julianDateUt); }

Vector3 PreciseOrbitPointKm(const PreciseMoon& moon, double meanLongitudeRad) {
  return OrbitPointKm(moon, meanLongitudeRad);
}

}  // namespace talven
