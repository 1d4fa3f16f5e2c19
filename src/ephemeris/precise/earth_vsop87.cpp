/*
 * Asks libnova for the Earth's heliocentric place, one thread at a time, and turns it to the
 * equatorial axes.
 */
#include <libnova/earth.h>

#include <mutex>

#include "ephemeris/precise/vsop87.h"

namespace talven {

std::optional<Vector3> EarthBeyondErfaSpan(double julianDateTt) {
  ln_helio_posn helio{};
  {
    static std::mutex turns;
    const std::lock_guard turn(turns);
    ln_get_earth_helio_coords(julianDateTt, &helio);
  }
  return EquatorialFromVsop87(helio);
}

}  // namespace talven
