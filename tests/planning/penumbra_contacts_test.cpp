// The centre's eclipse contacts at the penumbra's outer edge against a
// brute force that looks from the moon toward the Sun: the Sun's rim as a
// ring of directions, each a ray put to Saturn's oblate globe. The search
// reaches the edge through the globe's clearances and a widening of the
// shadow; the brute force through neither, only the rays, from the moon to
// the Sun's centre and rim where they are.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ephemeris/calendar.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/vectors.h"
#include "planning/precise_sky_source.h"
#include "planning/sky_events.h"

namespace talven {
namespace {

constexpr double kSecondDays = 1.0 / 86400.0;
constexpr double kMinuteDays = 1.0 / 1440.0;

// How far the ray from `from` along the unit `direction` passes outside
// the globe, km: on the globe stretched along the pole to a sphere of the
// equatorial radius, the ray's least distance from the centre less that
// radius. Negative when the ray meets the globe.
double RayMissKm(const Vector3& from, const Vector3& direction, const Vector3& pole) {
  const double stretch = saturnEquatorialRadiusKm / saturnPolarRadiusKm;
  const auto stretched = [&](const Vector3& v) { return Add(v, Scale(pole, (stretch - 1) * Dot(v, pole))); };
  const Vector3 p = stretched(from);
  const Vector3 d = Unit(stretched(direction));
  const double along = Dot(p, d);
  // A ray leaving the centre behind it comes no nearer than its start.
  const double closestKm = along < 0 ? Norm(Sub(p, Scale(d, along))) : Norm(p);
  return closestKm - saturnEquatorialRadiusKm;
}

// How far the Sun's disc, seen from the moon's centre as the eclipse test
// places it, stands clear of the globe: the least miss over 720 rays to
// its rim (the two discs being convex, the first ray the globe meets is
// one to the rim), or with a point Sun the one ray to its centre.
double SunMissKm(int moon, double julianDateUt, ShadowEdge edge) {
  const PreciseEphemeris e = ComputePreciseEphemeris(julianDateUt);
  const Vector3 point = Add(e.moons[moon].positionKm, e.moons[moon].eclipseShiftKm);
  const Vector3 sunKm = Scale(e.sunToSaturn, -e.sunSaturnDistanceAU * kmPerAU);
  const Vector3 toSun = Unit(Sub(sunKm, point));
  if (edge == ShadowEdge::Umbra) return RayMissKm(point, toSun, e.pole);
  const double sunRadiusRad = std::asin(sunRadiusKm / Norm(Sub(sunKm, point)));
  const Vector3 a = Unit(Cross(toSun, Vector3{0, 0, 1}));
  const Vector3 b = Cross(toSun, a);
  double least = INFINITY;
  constexpr int kRim = 720;
  for (int k = 0; k < kRim; ++k) {
    const double angle = 2 * std::numbers::pi * k / kRim;
    const Vector3 across = Add(Scale(a, std::cos(angle)), Scale(b, std::sin(angle)));
    const Vector3 ray = Add(Scale(toSun, std::cos(sunRadiusRad)), Scale(across, std::sin(sunRadiusRad)));
    least = std::fmin(least, RayMissKm(point, ray, e.pole));
  }
  return least;
}

// The brute force's contact nearest `near`: the sign change of the miss
// found a minute at a time within half an hour, then halved to a
// hundredth of a second. NaN when there is none.
double BruteContact(int moon, double near, ShadowEdge edge) {
  double best = NAN;
  double previous = SunMissKm(moon, near - 30 * kMinuteDays, edge);
  for (int k = -29; k <= 30; ++k) {
    const double t = near + k * kMinuteDays;
    const double now = SunMissKm(moon, t, edge);
    if ((previous < 0) != (now < 0)) {
      double lo = t - kMinuteDays, hi = t;
      const bool loHidden = previous < 0;
      while (hi - lo > 0.01 * kSecondDays) {
        const double mid = 0.5 * (lo + hi);
        ((SunMissKm(moon, mid, edge) < 0) == loHidden ? lo : hi) = mid;
      }
      const double root = 0.5 * (lo + hi);
      if (std::isnan(best) || std::fabs(root - near) < std::fabs(best - near)) best = root;
    }
    previous = now;
  }
  return best;
}

// A week of 2025 March, the Sun nearing the ring plane, when every moon
// out to Titan is eclipsed each orbit. The model widens the shadow on the
// globe made a sphere, up to the stretch (10%) too wide toward the poles:
// the search's penumbral contact stands within 10% of the penumbra's
// crossing time (the brute force's umbral contact to its penumbral one)
// of the brute force's, or 1 s; the umbral contacts within 1 s. (This
// week the penumbral ones are within 1% and 1 s, from Mimas's 6 s
// crossing to Titan's 105 s.)
TEST(PenumbraContacts, EclipseCentreContactsAgreeWithRaysToTheSunsRim) {
  const double first = *GregorianJulianDate(2025, 3, 1, 0, 0);
  EventQuery query;
  query.firstJulianDateUt = first;
  query.lastJulianDateUt = first + 7;
  query.moons.fill(true);
  query.kinds[static_cast<std::size_t>(EventKind::EclipseStart)] = true;
  query.kinds[static_cast<std::size_t>(EventKind::EclipseEnd)] = true;
  PreciseSky sky;
  int wide = 0;
  for (const ShadowEdge edge : {ShadowEdge::Umbra, ShadowEdge::Penumbra}) {
    query.shadow = edge;
    const std::vector<SkyEvent> events = FindEvents(query, sky);
    ASSERT_GE(events.size(), 20U);
    for (const SkyEvent& event : events) {
      const int moon = event.body.moon;
      const std::string what = std::string(EventKindName(event.kind)) + " of moon " + std::to_string(moon) + " at " +
                               MinuteText(event.julianDateUt);
      const double brute = BruteContact(moon, event.julianDateUt, edge);
      ASSERT_FALSE(std::isnan(brute)) << what;
      const double offSeconds = (event.julianDateUt - brute) / kSecondDays;
      if (edge == ShadowEdge::Umbra) {
        EXPECT_NEAR(offSeconds, 0, 1) << what;
        continue;
      }
      const double crossingSeconds =
          std::fabs(brute - BruteContact(moon, event.julianDateUt, ShadowEdge::Umbra)) / kSecondDays;
      EXPECT_NEAR(offSeconds, 0, std::fmax(1.0, 0.1 * crossingSeconds))
          << what << ", the penumbra crossed in " << crossingSeconds << " s";
      wide += crossingSeconds > 20 ? 1 : 0;
    }
  }
  // Enough contacts whose penumbra takes long to cross for a point Sun's
  // to be told from the disc's.
  EXPECT_GE(wide, 4);
}

}  // namespace
}  // namespace talven
