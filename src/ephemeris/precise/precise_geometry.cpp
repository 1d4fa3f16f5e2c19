#include "ephemeris/precise/precise_geometry.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>

#include "ephemeris/precise/globe.h"
#include "ephemeris/precise/magnitudes.h"
#include "ephemeris/precise/ring_frame.h"

namespace talven {
namespace {

constexpr double lightDaysPerAU = ERFA_AULT / ERFA_DAYSEC;
// Saturn's pole (IAU WGCCRE 2000, unchanged in 2009 and 2015), ICRF:
// right ascension and declination at J2000 and their rates per century.
constexpr double poleRightAscensionJ2000Deg = 40.589;
constexpr double poleRightAscensionRateDegPerCentury = -0.036;
constexpr double poleDeclinationJ2000Deg = 83.537;
constexpr double poleDeclinationRateDegPerCentury = -0.004;
// Saturn's System I, the equatorial belt (Explanatory Supplement to the
// Astronomical Almanac, 1992, table 15.8): the prime meridian's angle from
// the node of Saturn's equator on the ICRF equator at J2000, and its rate.
constexpr double systemOneMeridianJ2000Deg = 227.2037;
constexpr double systemOneRateDegPerDay = 844.3;

double Normalised360(double deg) {
  const double r = std::fmod(deg, 360.0);
  return r < 0 ? r + 360.0 : r;
}

double EclipticLongitudeDeg(const Vector3& v) { return Normalised360(EclipticLongitudeRad(v) * ERFA_DR2D); }

}  // namespace

double EclipticLongitudeRad(const Vector3& v) {
  const double eps = obliquityJ2000Arcsec * ERFA_DAS2R;
  const double y = std::cos(eps) * v[1] + std::sin(eps) * v[2];
  return std::atan2(y, v[0]);
}

Vector3 SaturnPoleAt(double julianDateTt) {
  const double centuries = (julianDateTt - ERFA_DJ00) / ERFA_DJC;
  const double alpha = (poleRightAscensionJ2000Deg + poleRightAscensionRateDegPerCentury * centuries) * ERFA_DD2R;
  const double delta = (poleDeclinationJ2000Deg + poleDeclinationRateDegPerCentury * centuries) * ERFA_DD2R;
  return {std::cos(delta) * std::cos(alpha), std::cos(delta) * std::sin(alpha), std::sin(delta)};
}

double RingTiltDeg(const Vector3& pole, const Vector3& direction) {
  return std::asin(std::clamp(Dot(pole, direction), -1.0, 1.0)) * ERFA_DR2D;
}

double PositionAngleDeg(const Vector3& pole, const Vector3& toward) {
  const SkyAxes axes = AxesOfSky(toward);
  return Normalised360(std::atan2(Dot(pole, axes.east), Dot(pole, axes.north)) * ERFA_DR2D);
}

ApparentPlace ApparentPlaceOfDate(const SaturnPlace& place, const Vector3& earthToSaturn,
                                  const double precessionNutation[3][3]) {
  // Annual aberration (ERFA's eraAb, the Sun's light deflection left out:
  // under 2 mas this far from the Sun), then frame bias, precession and
  // nutation.
  double velocity[3], natural[3], aberrated[3], ofDate[3];
  for (int i = 0; i < 3; ++i) {
    velocity[i] = place.earthBaryVelocityAUPerDay[i] * lightDaysPerAU;
    natural[i] = earthToSaturn[i];
  }
  const double speed2 = velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2];
  eraAb(natural, velocity, Norm(place.earthHelioAU), std::sqrt(1 - speed2), aberrated);
  eraRxp(const_cast<double(*)[3]>(precessionNutation), aberrated, ofDate);
  double ra = 0, dec = 0;
  eraC2s(ofDate, &ra, &dec);
  return {Normalised360(ra * ERFA_DR2D), dec * ERFA_DR2D};
}

void FillSaturn(PreciseEphemeris& e, const SaturnPlace& place, const double precessionNutation[3][3]) {
  const double distanceAU = Norm(place.geocentricAU);
  const Vector3 u = Scale(place.geocentricAU, 1 / distanceAU);
  e.earthToSaturn = u;
  e.sunToSaturn = Unit(place.saturnHelioAU);
  e.saturnVelocityKmPerDay = Scale(place.saturnHelioVelocityAUPerDay, kmPerAU);
  e.earthSaturnDistanceAU = distanceAU;
  e.sunSaturnDistanceAU = Norm(place.saturnHelioAU);
  e.lightTimeMinutes = place.lightTimeDays * 1440.0;

  const ApparentPlace apparent = ApparentPlaceOfDate(place, u, precessionNutation);
  e.rightAscensionDeg = apparent.rightAscensionDeg;
  e.declinationDeg = apparent.declinationDeg;

  // The angle at Saturn between the Sun and the Earth.
  e.sunSaturnEarthAngleDeg = std::acos(std::clamp(Dot(e.sunToSaturn, u), -1.0, 1.0)) * ERFA_DR2D;
  e.saturnAngularSizeArcsec = 2 * std::atan(saturnEquatorialRadiusKm / (distanceAU * kmPerAU)) * ERFA_DR2AS;

  const double emittedTt = e.julianDateTt - place.lightTimeDays;
  e.pole = SaturnPoleAt(emittedTt);
  // The astronomers' B = asin(-pole . u) is positive with the north face
  // toward the Earth; the program's sign is the other.
  e.ringTiltEarthDeg = RingTiltDeg(e.pole, u);
  e.ringTiltSunDeg = RingTiltDeg(e.pole, e.sunToSaturn);
  e.poleAngleDeg = PositionAngleDeg(e.pole, u);

  // System I longitude of the central meridian: the prime meridian's angle
  // W from the node Q of Saturn's equator on the ICRF equator, less the
  // angle from Q to the sub-Earth point, both counted about the pole.
  const Vector3 node = Unit(Vector3{-e.pole[1], e.pole[0], 0});
  const Vector3 ninety = Cross(e.pole, node);
  const Vector3 subEarth = Scale(u, -1);
  const double subEarthDeg = std::atan2(Dot(subEarth, ninety), Dot(subEarth, node)) * ERFA_DR2D;
  const double w = systemOneMeridianJ2000Deg + systemOneRateDegPerDay * (emittedTt - ERFA_DJ00);
  e.centralMeridianDeg = Normalised360(w - subEarthDeg);

  e.saturnHelioLongitudeDeg = EclipticLongitudeDeg(place.saturnHelioAU);
  e.earthHelioLongitudeDeg = EclipticLongitudeDeg(place.earthHelioAU);
}

// Light time in the moons' tests. The Earth sees Saturn's centre at t - T
// (T the light time) and the model's moments are counted from there, with
// Saturn-centred vectors d (the moon), V (Saturn's heliocentric velocity),
// v (the moon's velocity), c the speed of light, u and s the unit vectors
// from the Earth and from the Sun toward Saturn. To first order in 1/c:
//  - The moon is seen as its light left it, (d . u)/c earlier: at
//    d1 = d - v (d . u)/c (positionKm). Saturn then stood V (d . u)/c short
//    of where the Earth sees it, so against the globe the Earth sees it at
//    d1 - V (d1 . u)/c: that decides transits and occultations and gives
//    the offsets on the sky.
//  - Eclipse: the light that leaves the moon at that moment is sunlight
//    that reached it then, which passed Saturn (d1 . s)/c earlier, when
//    Saturn stood V (d1 . s)/c behind; against the shadow the moon is at
//    d1 + V (d1 . s)/c.
//  - Shadow on the globe: the Earth sees the cloud top H at t - T - (H . u)/c,
//    lit (or not) by sunlight that passed the moon ((H - p) . s)/c before,
//    p the moon there: at t - T + (p . s - H . s - H . u)/c. Saturn then
//    stood V ((H - p) . s)/c behind, so against the globe the moon casting
//    the shadow stood at p = d + v L + V (p . s - H . s)/c, L that lead
//    (its first term is the moon's distance toward the Sun, not toward the
//    Earth as for d1). p depends on H only through light times of under
//    a second, so H found from d1 instead (some 150 km off at most) moves
//    p by a few metres.
// The Sun's own motion (13 m/s) and aberration common to all of them
// change nothing here; the cloud top's own shift seen from the Earth,
// V (H . u)/c, is under 4 km and left out.
void FillMoons(PreciseEphemeris& e, const std::array<tass17::MoonState, 8>& states) {
  const Vector3& u = e.earthToSaturn;
  const Vector3& sun = e.sunToSaturn;
  const SkyAxes axes = AxesOfSky(u);
  const double distanceKm = e.earthSaturnDistanceAU * kmPerAU;
  const GlobeView globe(u, sun, e.pole, distanceKm, e.sunSaturnDistanceAU * kmPerAU);
  const double lightDaysPerKm = lightDaysPerAU / kmPerAU;
  const Vector3& saturnVelocity = e.saturnVelocityKmPerDay;
  const double sunRadiusRad =
      e.sunSaturnDistanceAU > 0 ? std::asin(sunRadiusKm / (e.sunSaturnDistanceAU * kmPerAU)) : 0;
  for (int m = 0; m < preciseMoonCount; ++m) {
    const tass17::MoonState& s = states[m];
    PreciseMoon& moon = e.moons[m];
    const Vector3 atSaturnKm = Scale(tass17::EclipticToEquator(s.positionAU), kmPerAU);
    const Vector3 vKm = Scale(tass17::EclipticToEquator(s.velocityAUPerDay), kmPerAU);
    // A moon beyond Saturn's centre is seen that much earlier still.
    const Vector3 atLightKm = Sub(atSaturnKm, Scale(vKm, Dot(atSaturnKm, u) * lightDaysPerKm));
    moon.positionKm = atLightKm;
    moon.velocityKmPerDay = vKm;
    moon.seenShiftKm = Scale(saturnVelocity, -Dot(atLightKm, u) * lightDaysPerKm);
    moon.eclipseShiftKm = Scale(saturnVelocity, Dot(atLightKm, sun) * lightDaysPerKm);
    // A moon beyond the centre seen from the Sun casts no shadow on the
    // globe: its caster is its place against the shadow.
    Vector3 casterKm = Add(atLightKm, moon.eclipseShiftKm);
    if (Dot(atLightKm, sun) < 0) {
      const Vector3 top = globe.CloudTopUnderKm(atLightKm);
      const double sunlightDays = (Dot(atLightKm, sun) - Dot(top, sun)) * lightDaysPerKm;
      const double leadDays = sunlightDays - Dot(top, u) * lightDaysPerKm;
      casterKm = Add(Add(atSaturnKm, Scale(vKm, leadDays)), Scale(saturnVelocity, sunlightDays));
    }
    moon.shadowShiftKm = Sub(casterKm, atLightKm);
    const Vector3 dKm = Add(atLightKm, moon.seenShiftKm);
    const double eastKm = Dot(dKm, axes.east);
    const double northKm = Dot(dKm, axes.north);
    moon.eastRadii = eastKm / saturnEquatorialRadiusKm;
    moon.northRadii = northKm / saturnEquatorialRadiusKm;
    moon.towardEarthRadii = -Dot(dKm, u) / saturnEquatorialRadiusKm;
    moon.eastArcsec = eastKm / distanceKm * ERFA_DR2AS;
    moon.northArcsec = northKm / distanceKm * ERFA_DR2AS;
    const GlobeClearance clearance = globe.Measure({dKm, Add(atLightKm, moon.eclipseShiftKm), casterKm});
    moon.occulted = clearance.Occulted();
    moon.transiting = clearance.Transiting();
    moon.eclipsed = clearance.Eclipsed();
    moon.shadowOnGlobe = clearance.ShadowOnGlobe();
    const Vector3 eclipseKm = Add(atLightKm, moon.eclipseShiftKm);
    moon.sunlitFraction = globe.SunlitFraction(eclipseKm, sunRadiusRad);
    // Near the shadow's edges, the share of the sunlight over the moon's
    // disc, which its magnitude goes by: within the disc's reach (the
    // stretch makes a clearance up to 11% larger than the distance) and the
    // penumbra's width (under 0.03 radii at Iapetus) of the sharp edge.
    const double edgeReachRadii = 2 * preciseMoonRadiusKm[m] / saturnPolarRadiusKm + 0.06;
    if (clearance.beyondFromSunRadii > 0 && std::fabs(clearance.sunClearanceRadii) < edgeReachRadii) {
      moon.sunlitFraction = globe.DiscSunlitFraction(eclipseKm, preciseMoonRadiusKm[m], sunRadiusRad);
    }
    // The disc's own edges, measured only where the centre is near enough
    // to an edge for the disc to reach it.
    const double reachRadii = 2 * preciseMoonRadiusKm[m] / saturnPolarRadiusKm;
    moon.partlyTransiting = false;
    moon.shadowPartlyOnGlobe = false;
    if (clearance.earthClearanceRadii >= 0 && clearance.earthClearanceRadii < reachRadii &&
        clearance.beyondFromEarthRadii < 0) {
      moon.partlyTransiting = globe.MeasureDisc(DiscTest::Earth, dKm, preciseMoonRadiusKm[m], 0).least < 0;
    }
    if (clearance.shadowClearanceRadii >= 0 && clearance.shadowClearanceRadii < reachRadii) {
      moon.shadowPartlyOnGlobe = globe.MeasureDisc(DiscTest::Shadow, casterKm, preciseMoonRadiusKm[m], 0).least < 0;
    }
    const Vector3 shadow = moon.shadowOnGlobe         ? clearance.shadowOnGlobeKm
                           : moon.shadowPartlyOnGlobe ? globe.CloudTopUnderKm(casterKm)
                                                      : Vector3{};
    moon.shadowEastRadii = Dot(shadow, axes.east) / saturnEquatorialRadiusKm;
    moon.shadowNorthRadii = Dot(shadow, axes.north) / saturnEquatorialRadiusKm;
    moon.semiMajorAxisKm = s.elements.semiMajorAxisAU * kmPerAU;
    moon.meanLongitudeRad = s.elements.meanLongitudeRad;
    moon.k = s.elements.k;
    moon.h = s.elements.h;
    moon.q = s.elements.q;
    moon.p = s.elements.p;
  }
  FillMagnitudes(e);
}

}  // namespace talven
