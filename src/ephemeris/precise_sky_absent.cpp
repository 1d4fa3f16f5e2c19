// The sky without the precise model: the page's, since ERFA and libnova,
// which the model stands on, come as native libraries only. The choice of
// model stays classic, so neither call below is reached.
#include "ephemeris/precise_sky.h"

#include "ephemeris/sky_model.h"

namespace talven {

bool PreciseModelAvailable() { return false; }

PreciseEphemeris PreciseEphemerisAt(double) { return {}; }

// Without the model no moon has elements to draw.
Vector3 PreciseOrbitPointKm(const PreciseMoon&, double) { return {}; }

}  // namespace talven
