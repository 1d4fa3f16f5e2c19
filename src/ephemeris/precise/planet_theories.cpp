#include "ephemeris/precise/planet_theories.h"

#include <erfa.h>
#include <erfam.h>
#include <libnova/saturn.h>

#include <cmath>

namespace talven {

EarthPlace EarthFromTheory(double julianDateTt) {
  double helio[2][3], bary[2][3];
  eraEpv00(julianDateTt, 0, helio, bary);
  EarthPlace place;
  for (int i = 0; i < 3; ++i) {
    place.heliocentricAU[i] = helio[0][i];
    place.sunBarycentricAU[i] = bary[0][i] - helio[0][i];
    place.barycentricVelocityAUPerDay[i] = bary[1][i];
  }
  return place;
}

Vector3 SaturnFromTheory(double julianDateTt) {
  // libnova's VSOP87: heliocentric longitude, latitude (degrees) and radius
  // on the ecliptic and equinox of J2000 (FK5).
  ln_helio_posn helio{};
  ln_get_saturn_helio_coords(julianDateTt, &helio);
  const double l = helio.L * ERFA_DD2R;
  const double b = helio.B * ERFA_DD2R;
  const double x = helio.R * std::cos(b) * std::cos(l);
  const double y = helio.R * std::cos(b) * std::sin(l);
  const double z = helio.R * std::sin(b);
  const double eps = obliquityJ2000Arcsec * ERFA_DAS2R;
  return {x, std::cos(eps) * y - std::sin(eps) * z, std::sin(eps) * y + std::cos(eps) * z};
}

}  // namespace talven
