// Titan's eclipse and shadow contacts of 2024 from the event search, against
// the same sky traced light ray by light ray: the Earth, Saturn and the moon
// straight from their theories at the moments the light passes each, with
// no expansion in 1/c. Sunlight comes from the Sun's centre and the globe's
// edge is sharp, as the model takes them, so that only the light time is
// under test. Saturn's motion during the moon's
// extra light time alone moves these contacts by 6 to 28 seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_geometry.h"
#include "ephemeris/precise/tass17.h"
#include "ephemeris/precise/vectors.h"
#include "planning/event_search.h"
#include "planning/precise_sky_source.h"
#include "planning/sky_events.h"

namespace talven {
namespace {

constexpr int kTitan = 5;
constexpr double kSecondDays = 1.0 / 86400.0;
// The speed of light in km a day.
constexpr double kLightKmPerDay = 299792.458 * 86400.0;
constexpr double kStretch = saturnEquatorialRadiusKm / saturnPolarRadiusKm;

Vector3 StretchedRadii(const Vector3& km, const Vector3& pole) {
  const Vector3 r = Scale(km, 1 / saturnEquatorialRadiusKm);
  return Add(r, Scale(pole, (kStretch - 1) * Dot(r, pole)));
}

Vector3 SaturnKm(double tt) { return Scale(SaturnAt(tt), kmPerAU); }
Vector3 EarthKm(double tt) { return Scale(EarthAt(tt).heliocentricAU, kmPerAU); }

// Titan from Saturn's centre at a moment in TT, J2000 equator, km.
Vector3 TitanKm(double tt) {
  tass17::Phases phases;
  tass17::ComputePhases(tt, phases);
  return Scale(tass17::EclipticToEquator(tass17::MoonStates(tt, phases)[kTitan].positionAU), kmPerAU);
}

double TtOf(double ut) { return ut + DeltaTSeconds(ut) * kSecondDays; }
double UtOf(double tt) { return tt - DeltaTSeconds(tt) * kSecondDays; }

// When light leaving the heliocentric point `where(t)` at t reaches the
// Earth: the reception moment in TT.
double Received(double emittedTt, const Vector3& whereKm) {
  double tt = emittedTt;
  for (int pass = 0; pass < 6; ++pass) tt = emittedTt + Norm(Sub(whereKm, EarthKm(tt))) / kLightKmPerDay;
  return tt;
}

// The moment in TT light reaching the Earth at receivedTt left Titan.
double EmittedByTitan(double receivedTt) {
  const Vector3 earth = EarthKm(receivedTt);
  double tt = receivedTt;
  for (int pass = 0; pass < 8; ++pass) {
    tt = receivedTt - Norm(Sub(Add(SaturnKm(tt), TitanKm(tt)), earth)) / kLightKmPerDay;
  }
  return tt;
}

// Saturn-centred vector of the sunlight that meets Titan: c s less
// Saturn's velocity (km a day), s the direction from the Sun's centre to
// Titan at the moment.
Vector3 SunlightRelativeToSaturn(double tt) {
  const Vector3 velocity = Sub(SaturnKm(tt + 0.5), SaturnKm(tt - 0.5));
  return Sub(Scale(Unit(Add(SaturnKm(tt), TitanKm(tt))), kLightKmPerDay), velocity);
}

// Eclipse clearance (radii, negative in the shadow) of Titan as the Earth
// sees it at a moment in UT: did the sunlight that reached Titan when its
// light left for the Earth pass through the globe on the way?
double EclipseClearance(double ut) {
  const double emitted = EmittedByTitan(TtOf(ut));
  const Vector3 pole = SaturnPoleAt(emitted);
  // The ray at lambda days before reaching Titan, from Saturn's centre
  // then: a - b lambda, straight in the stretched space too.
  const Vector3 a = StretchedRadii(TitanKm(emitted), pole);
  const Vector3 b = StretchedRadii(SunlightRelativeToSaturn(emitted), pole);
  const double lambda = Dot(a, b) / Dot(b, b);
  return Norm(Sub(a, Scale(b, lambda))) - 1;
}

// Titan's shadow cast at a moment in TT: when the Earth sees it and its
// clearance there (negative while it is on the face the Earth sees).
struct CastShadow {
  double receivedTt = 0;
  double clearance = 0;
};
CastShadow ShadowCastAt(double tt) {
  const Vector3 pole = SaturnPoleAt(tt);
  const Vector3 a = StretchedRadii(TitanKm(tt), pole);
  const Vector3 b = StretchedRadii(SunlightRelativeToSaturn(tt), pole);
  const double ab = Dot(a, b), bb = Dot(b, b);
  const double miss = Norm(Sub(a, Scale(b, ab / bb))) - 1;
  const double discriminant = ab * ab - bb * (Dot(a, a) - 1);
  // Where the ray meets the globe (or passes it closest), delta days on.
  const double delta = discriminant > 0 ? (-ab - std::sqrt(discriminant)) / bb : -ab / bb;
  const Vector3 hit = Add(a, Scale(b, delta));
  const Vector3 hitKm = Scale(Add(hit, Scale(pole, (1 / kStretch - 1) * Dot(hit, pole))), saturnEquatorialRadiusKm);
  const double hitTt = tt + delta;
  CastShadow shadow;
  shadow.receivedTt = Received(hitTt, Add(SaturnKm(hitTt), hitKm));
  // The face the Earth sees: the globe's limb seen from the Earth's
  // centre, a plane R^2/D toward it (stretched radii).
  const Vector3 earthRadii = StretchedRadii(Sub(EarthKm(shadow.receivedTt), SaturnKm(hitTt)), pole);
  const double limb = Dot(hit, Unit(earthRadii)) - 1 / Norm(earthRadii);
  shadow.clearance = discriminant > 0 && delta > 0 ? std::max(miss, -limb) : std::max(miss, 1e-3);
  return shadow;
}

// The root of f in [a, b] by bisection, to a hundredth of a second.
double Bisect(const std::function<double(double)>& f, double a, double b) {
  double fa = f(a);
  EXPECT_NE(fa < 0, f(b) < 0) << "no contact bracketed";
  while (b - a > 0.01 * kSecondDays) {
    const double m = 0.5 * (a + b);
    const double fm = f(m);
    if ((fm < 0) == (fa < 0)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

std::vector<SkyEvent> TitanEvents(double first, double last) {
  EventQuery query;
  query.firstJulianDateUt = first;
  query.lastJulianDateUt = last;
  query.moons[kTitan] = true;
  for (EventKind kind : {EventKind::EclipseStart, EventKind::EclipseEnd, EventKind::ShadowStart, EventKind::ShadowEnd}) {
    query.kinds[static_cast<int>(kind)] = true;
  }
  PreciseSky sky;
  return FindEvents(query, sky);
}

TEST(LightTime, TitansEclipseAndShadowContactsOf2024ToTheSecond) {
  // 2024-10-27 18:00 to 2024-10-28 02:00 UT, and 2024-11-20 17:00 to 23:30.
  const double eclipseNight = 2460611.25;
  const double shadowNight = 2460635.2083333;
  std::vector<SkyEvent> events = TitanEvents(eclipseNight, eclipseNight + 8.0 / 24);
  const std::vector<SkyEvent> shadows = TitanEvents(shadowNight, shadowNight + 6.5 / 24);
  events.insert(events.end(), shadows.begin(), shadows.end());
  ASSERT_EQ(events.size(), 4u);
  const double window = 3.0 / 1440;  // the traced contact within 3 minutes of the search's
  for (const SkyEvent& event : events) {
    double traced = 0;
    if (event.kind == EventKind::EclipseStart || event.kind == EventKind::EclipseEnd) {
      traced = Bisect(EclipseClearance, event.julianDateUt - window, event.julianDateUt + window);
    } else {
      // Searched over the moment of casting; the contact is when it is seen.
      const double cast = TtOf(event.julianDateUt) - ComputePreciseEphemeris(event.julianDateUt).lightTimeMinutes / 1440;
      const double when = Bisect([](double tt) { return ShadowCastAt(tt).clearance; }, cast - window, cast + window);
      traced = UtOf(ShadowCastAt(when).receivedTt);
    }
    EXPECT_NEAR((event.julianDateUt - traced) / kSecondDays, 0, 1.0)
        << EventKindName(event.kind) << " at JD " << event.julianDateUt;
  }
}

}  // namespace
}  // namespace talven
