/*
 * Computes places of the Earth, the Sun and Saturn afresh on each call. Inside the ERFA span the
 * Earth is eraEpv00's alone; outside it EarthBeyondErfaSpan is asked first, and eraEpv00's place
 * stands when that gives nothing. libnova's longitude, latitude and radius go through
 * EquatorialFromVsop87, so that both sources end on equatorial axes.
 */
#include "ephemeris/precise/planet_theories.h"
#include "ephemeris/precise/vsop87.h"

#include <erfa.h>
#include <erfam.h>
#include <libnova/saturn.h>

#include <cmath>
#include <mutex>

namespace talven {
namespace {

// Half-open: the first date is inside, the last is not, and a NaN counts as outside.
bool InErfaSpan(double julianDateTt) {
  return julianDateTt >= erfaEarthFromJulianDate && julianDateTt < erfaEarthUntilJulianDate;
}

}  // namespace

Vector3 EquatorialFromVsop87(const ln_helio_posn& helio) {
  const double l = helio.L * ERFA_DD2R;
  const double b = helio.B * ERFA_DD2R;
  const double x = helio.R * std::cos(b) * std::cos(l);
  const double y = helio.R * std::cos(b) * std::sin(l);
  const double z = helio.R * std::sin(b);
  // A turn about the x axis: L = 90, B = 0, R = 1 becomes (0, cos eps, sin eps).
  const double eps = obliquityJ2000Arcsec * ERFA_DAS2R;
  return {x, std::cos(eps) * y - std::sin(eps) * z, std::sin(eps) * y + std::cos(eps) * z};
}

EarthPlace EarthFromTheory(double julianDateTt) {
  double helio[2][3], bary[2][3];
  eraEpv00(julianDateTt, 0, helio, bary);
  EarthPlace place;
  for (int i = 0; i < 3; ++i) {
    place.heliocentricAU[i] = helio[0][i];
    place.sunBarycentricAU[i] = bary[0][i] - helio[0][i];
    place.barycentricVelocityAUPerDay[i] = bary[1][i];
  }
  if (InErfaSpan(julianDateTt)) return place;
  // VSOP87's Earth, its velocity from the difference over a tenth of a
  // day (the orbit's curvature leaves that within 3 mm/s), the Sun's
  // barycentric motion from eraEpv00.
  const std::optional<Vector3> here = EarthBeyondErfaSpan(julianDateTt);
  if (!here) return place;
  constexpr double halfStepDays = 0.05;
  // Read unchecked, as EarthBeyondErfaSpan gives a place for every date or for none.
  const Vector3 later = *EarthBeyondErfaSpan(julianDateTt + halfStepDays);
  const Vector3 earlier = *EarthBeyondErfaSpan(julianDateTt - halfStepDays);
  place.heliocentricAU = *here;
  for (int i = 0; i < 3; ++i) {
    // The difference is heliocentric; adding the Sun's own velocity, bary less helio, makes it
    // barycentric.
    place.barycentricVelocityAUPerDay[i] = (later[i] - earlier[i]) / (2 * halfStepDays) + (bary[1][i] - helio[1][i]);
  }
  return place;
}

Vector3 EarthHeliocentricFromTheory(double julianDateTt) {
  if (!InErfaSpan(julianDateTt)) {
    if (const std::optional<Vector3> vsop87 = EarthBeyondErfaSpan(julianDateTt)) return *vsop87;
  }
  double helio[2][3], bary[2][3];
  eraEpv00(julianDateTt, 0, helio, bary);
  return {helio[0][0], helio[0][1], helio[0][2]};
}

Vector3 SunBarycentricFromTheory(double julianDateTt) {
  double helio[2][3], bary[2][3];
  eraEpv00(julianDateTt, 0, helio, bary);
  return {bary[0][0] - helio[0][0], bary[0][1] - helio[0][1], bary[0][2] - helio[0][2]};
}

Vector3 SaturnFromTheory(double julianDateTt) {
  ln_helio_posn helio{};
  {
    // The lock covers the libnova call only; the conversion below works on a local result.
    static std::mutex turns;
    const std::lock_guard turn(turns);
    ln_get_saturn_helio_coords(julianDateTt, &helio);
  }
  return EquatorialFromVsop87(helio);
}

}  // namespace talven
