// What the planets' theories share of libnova's VSOP87 (planet_theories.cpp),
// and the Earth from it beyond eraEpv00's span, which the desktop takes from
// VSOP87 (earth_vsop87.cpp) and the page, which leaves libnova's 60 KB of
// Earth series out of its size, from eraEpv00 still (earth_vsop87_page.cpp):
// outside 1900-2100, where no accuracy is claimed, the two put Saturn
// within 0.06" of each other from 1000 to 3000 and its moons within 2e-5
// of its radius.
#pragma once

#include <libnova/ln_types.h>

#include <optional>

#include "ephemeris/precise/vectors.h"

namespace talven {

// libnova's heliocentric place (longitude, latitude in degrees and radius on
// the ecliptic and equinox of J2000, FK5) on the J2000 equator.
Vector3 EquatorialFromVsop87(const ln_helio_posn& helio);

// libnova keeps each planet's last place in statics of its own, unguarded:
// each planet's calls take turns under a lock of their own, so that a range
// computed on several threads never reads a place another thread has half
// written, while the Earth's and Saturn's are computed at once.

// VSOP87's Earth, heliocentric, J2000 equator, AU; none in the page.
std::optional<Vector3> EarthBeyondErfaSpan(double julianDateTt);

}  // namespace talven
