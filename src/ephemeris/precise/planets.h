// The Earth and Saturn for the precise model: from Chebyshev tables made at
// build time from their theories (planet_theories.h) over 1900 to 2100,
// within 2 m of them; outside those years from the theories themselves.
#pragma once

#include "ephemeris/precise/planet_theories.h"

namespace talven {

EarthPlace EarthAt(double julianDateTt);
Vector3 SaturnAt(double julianDateTt);
// The same with its velocity, AU a day.
Vector3 SaturnAt(double julianDateTt, Vector3& velocityAUPerDay);

}  // namespace talven
