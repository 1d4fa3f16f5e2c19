#include <libnova/earth.h>

#include "ephemeris/precise/vsop87.h"

namespace talven {

std::optional<Vector3> EarthBeyondErfaSpan(double julianDateTt) {
  ln_helio_posn helio{};
  {
    const std::lock_guard turn(Vsop87Turns());
    ln_get_earth_helio_coords(julianDateTt, &helio);
  }
  return EquatorialFromVsop87(helio);
}

}  // namespace talven
