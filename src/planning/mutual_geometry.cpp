#include "planning/mutual_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "planning/sky_events.h"

namespace talven {

namespace {

// The speed of light in km a day.
constexpr double kLightKmPerDay = 299792.458 * 86400.0;
// The quadrature of an eclipse's light over the target's disc: rings of
// equal area and points along each half ring (the shadow is symmetric about
// the line through the centres). Enough for the share to a thousandth where
// the penumbra is narrowest against the disc (Mimas's shadow on Titan).
constexpr int kEclipseRings = 32;
constexpr int kEclipseRingPoints = 48;

Vector3 Mix(const Vector3& x, const Vector3& y, double s) { return Add(Scale(x, 1 - s), Scale(y, s)); }

}  // namespace

MutualMoment TakeMutualMoment(const PreciseEphemeris& e, const Vector3& observerKm) {
  MutualMoment m;
  m.julianDateUt = e.julianDateUt;
  m.earthToSaturn = e.earthToSaturn;
  m.sunToSaturn = e.sunToSaturn;
  m.pole = e.pole;
  m.earthSaturnKm = e.earthSaturnDistanceAU * kmPerAU;
  m.sunSaturnKm = e.sunSaturnDistanceAU * kmPerAU;
  m.sunRadiusRad = SunRadiusRad(e);
  m.saturnVelocityKmPerDay = e.saturnVelocityKmPerDay;
  m.observerKm = observerKm;
  for (int i = 0; i < preciseMoonCount; ++i) {
    m.positionKm[i] = e.moons[i].positionKm;
    m.velocityKmPerDay[i] = e.moons[i].velocityKmPerDay;
    m.seenShiftKm[i] = e.moons[i].seenShiftKm;
    m.eclipseShiftKm[i] = e.moons[i].eclipseShiftKm;
    m.shadowShiftKm[i] = e.moons[i].shadowShiftKm;
    m.magnitude[i] = e.moons[i].magnitude;
  }
  return m;
}

MutualMoment MutualBetween(const MutualMoment& a, const MutualMoment& b, double julianDateUt) {
  const double h = b.julianDateUt - a.julianDateUt;
  const double s = h > 0 ? (julianDateUt - a.julianDateUt) / h : 0;
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double h00 = 2 * s3 - 3 * s2 + 1;
  const double h10 = (s3 - 2 * s2 + s) * h;
  const double h01 = -2 * s3 + 3 * s2;
  const double h11 = (s3 - s2) * h;
  MutualMoment m;
  m.julianDateUt = julianDateUt;
  m.earthToSaturn = Unit(Mix(a.earthToSaturn, b.earthToSaturn, s));
  m.sunToSaturn = Unit(Mix(a.sunToSaturn, b.sunToSaturn, s));
  m.pole = Unit(Mix(a.pole, b.pole, s));
  m.earthSaturnKm = (1 - s) * a.earthSaturnKm + s * b.earthSaturnKm;
  m.sunSaturnKm = (1 - s) * a.sunSaturnKm + s * b.sunSaturnKm;
  m.sunRadiusRad = (1 - s) * a.sunRadiusRad + s * b.sunRadiusRad;
  m.saturnVelocityKmPerDay = Mix(a.saturnVelocityKmPerDay, b.saturnVelocityKmPerDay, s);
  m.observerKm = Mix(a.observerKm, b.observerKm, s);
  for (int i = 0; i < preciseMoonCount; ++i) {
    for (int k = 0; k < 3; ++k) {
      m.positionKm[i][k] = h00 * a.positionKm[i][k] + h10 * a.velocityKmPerDay[i][k] + h01 * b.positionKm[i][k] +
                           h11 * b.velocityKmPerDay[i][k];
    }
    m.velocityKmPerDay[i] = Mix(a.velocityKmPerDay[i], b.velocityKmPerDay[i], s);
    m.seenShiftKm[i] = Mix(a.seenShiftKm[i], b.seenShiftKm[i], s);
    m.eclipseShiftKm[i] = Mix(a.eclipseShiftKm[i], b.eclipseShiftKm[i], s);
    m.shadowShiftKm[i] = Mix(a.shadowShiftKm[i], b.shadowShiftKm[i], s);
    // Straight where both are finite; infinite (in Saturn's umbra) stays
    // so for the step.
    m.magnitude[i] = std::isfinite(a.magnitude[i]) && std::isfinite(b.magnitude[i])
                         ? (1 - s) * a.magnitude[i] + s * b.magnitude[i]
                         : std::max(a.magnitude[i], b.magnitude[i]);
  }
  return m;
}

PairOccultation OccultationOf(const MutualMoment& m, int a, int b) {
  // From the observer to each moon as the Earth sees it against Saturn:
  // Saturn's centre, then the moon's place with its light-time shift.
  const Vector3 toSaturn = Sub(Scale(m.earthToSaturn, m.earthSaturnKm), m.observerKm);
  const Vector3 toA = Add(toSaturn, Add(m.positionKm[a], m.seenShiftKm[a]));
  const Vector3 toB = Add(toSaturn, Add(m.positionKm[b], m.seenShiftKm[b]));
  const double distanceA = Norm(toA);
  const double distanceB = Norm(toB);
  const bool aInFront = distanceA < distanceB;
  PairOccultation g;
  g.front = aInFront ? a : b;
  g.back = aInFront ? b : a;
  const double backKm = aInFront ? distanceB : distanceA;
  const double frontKm = aInFront ? distanceA : distanceB;
  // The angle between the two lines of sight, times the back moon's
  // distance: the difference of the unit vectors keeps it to a few metres
  // where the angle itself is a millionth of a radian.
  g.separationKm = Norm(Sub(Scale(toA, 1 / distanceA), Scale(toB, 1 / distanceB))) * backKm;
  g.frontRadiusKm = preciseMoonRadiusKm[g.front] * backKm / frontKm;
  g.backRadiusKm = preciseMoonRadiusKm[g.back];
  return g;
}

// Light time: each place is the moon's when its light left it for the
// Earth, the target's at t. The sunlight that reaches the target then passed
// the caster L/c before, L the distance between them along the light; the
// caster stood then where it was at t (its place moved on by the two moons'
// difference of light time to the Earth), less its own motion and Saturn's
// over L/c (the Sun at rest). The shadow's axis is the line from the Sun
// through the caster, not the one parallel to the Sun's direction from
// Saturn: the two part by the caster's distance from Saturn over Saturn's
// from the Sun (up to 9e-4 radian for Titan), which over a million km
// behind it is 900 km.
PairEclipse EclipseOf(const MutualMoment& m, int a, int b) {
  const bool aCasts = Dot(Sub(m.positionKm[b], m.positionKm[a]), m.sunToSaturn) >= 0;
  PairEclipse g;
  g.caster = aCasts ? a : b;
  g.target = aCasts ? b : a;
  const Vector3& casterKm = m.positionKm[g.caster];
  const Vector3& targetKm = m.positionKm[g.target];
  const Vector3& casterVelocity = m.velocityKmPerDay[g.caster];
  const Vector3 s = m.sunSaturnKm > 0 ? Unit(Add(Scale(m.sunToSaturn, m.sunSaturnKm), casterKm)) : m.sunToSaturn;
  const Vector3 casterAtTarget =
      Add(casterKm, Scale(casterVelocity, Dot(Sub(casterKm, targetKm), m.earthToSaturn) / kLightKmPerDay));
  const double aheadKm = Dot(Sub(targetKm, casterAtTarget), s);
  const Vector3 casterLit =
      Sub(casterAtTarget, Scale(Add(casterVelocity, m.saturnVelocityKmPerDay), aheadKm / kLightKmPerDay));
  const Vector3 r = Sub(targetKm, casterLit);
  g.behindKm = Dot(r, s);
  g.separationKm = Norm(Sub(r, Scale(s, g.behindKm)));
  g.casterRadiusKm = preciseMoonRadiusKm[g.caster];
  g.targetRadiusKm = preciseMoonRadiusKm[g.target];
  g.sunRadiusRad = m.sunRadiusRad;
  const double widening = std::max(g.behindKm, 0.0) * std::tan(m.sunRadiusRad);
  g.umbraRadiusKm = g.casterRadiusKm - widening;
  g.penumbraRadiusKm = g.casterRadiusKm + widening;
  return g;
}

double CircleOverlapArea(double r1, double r2, double d) {
  if (r1 <= 0 || r2 <= 0) return 0;
  if (d >= r1 + r2) return 0;
  const double small = std::min(r1, r2);
  if (d <= std::fabs(r1 - r2)) return std::numbers::pi * small * small;
  // The two circular segments either side of the common chord.
  const double c1 = std::clamp((d * d + r1 * r1 - r2 * r2) / (2 * d * r1), -1.0, 1.0);
  const double c2 = std::clamp((d * d + r2 * r2 - r1 * r1) / (2 * d * r2), -1.0, 1.0);
  const double a1 = std::acos(c1);
  const double a2 = std::acos(c2);
  return r1 * r1 * (a1 - std::sin(a1) * c1) + r2 * r2 * (a2 - std::sin(a2) * c2);
}

double CoveredShare(const PairOccultation& g) {
  const double area = std::numbers::pi * g.backRadiusKm * g.backRadiusKm;
  return std::clamp(CircleOverlapArea(g.backRadiusKm, g.frontRadiusKm, g.separationKm) / area, 0.0, 1.0);
}

double EclipsedShare(const PairEclipse& g) {
  if (g.separationKm >= g.penumbraRadiusKm + g.targetRadiusKm) return 0;
  // Seen from a point of the target the Sun's disc and the caster's stand
  // as far apart as the point from the shadow's axis over the distance L:
  // times L, the Sun is a disc of radius L tan(alpha), the caster one of
  // its own radius, both in km at the target.
  const double sunKm = std::max(g.behindKm, 0.0) * std::tan(g.sunRadiusRad);
  const double sunArea = std::numbers::pi * sunKm * sunKm;
  // Every ring's points at the same angles.
  std::array<double, kEclipseRingPoints> cosines{};
  std::array<double, kEclipseRingPoints> sines{};
  for (int point = 0; point < kEclipseRingPoints; ++point) {
    const double angle = std::numbers::pi * (point + 0.5) / kEclipseRingPoints;
    cosines[point] = std::cos(angle);
    sines[point] = std::sin(angle);
  }
  double lost = 0;
  for (int ring = 0; ring < kEclipseRings; ++ring) {
    const double radius = g.targetRadiusKm * std::sqrt((ring + 0.5) / kEclipseRings);
    for (int point = 0; point < kEclipseRingPoints; ++point) {
      const double x = g.separationKm - radius * cosines[point];
      const double y = radius * sines[point];
      const double fromAxis = std::hypot(x, y);
      if (sunArea <= 0) {
        lost += fromAxis < g.casterRadiusKm ? 1 : 0;
      } else {
        lost += CircleOverlapArea(sunKm, g.casterRadiusKm, fromAxis) / sunArea;
      }
    }
  }
  return std::clamp(lost / (kEclipseRings * kEclipseRingPoints), 0.0, 1.0);
}

const char* MutualTypeName(MutualType type) {
  switch (type) {
    case MutualType::Partial: return "partial";
    case MutualType::Annular: return "annular";
    case MutualType::Total: return "total";
    case MutualType::Penumbral: return "penumbral";
  }
  return "partial";
}

MutualType OccultationType(const PairOccultation& g) {
  if (g.separationKm + g.backRadiusKm <= g.frontRadiusKm) return MutualType::Total;
  if (g.separationKm + g.frontRadiusKm <= g.backRadiusKm) return MutualType::Annular;
  return MutualType::Partial;
}

MutualType EclipseType(const PairEclipse& g) {
  const double central = std::fabs(g.umbraRadiusKm);
  if (g.separationKm >= g.targetRadiusKm + central) return MutualType::Penumbral;
  if (g.separationKm + g.targetRadiusKm <= central) {
    return g.umbraRadiusKm > 0 ? MutualType::Total : MutualType::Annular;
  }
  return MutualType::Partial;
}

double CombinedMagnitudeDrop(double targetMagnitude, double otherMagnitude, double lostShare) {
  const auto light = [](double magnitude) { return std::isfinite(magnitude) ? std::pow(10, -0.4 * magnitude) : 0; };
  const double together = light(targetMagnitude) + light(otherMagnitude);
  if (together <= 0) return 0;
  const double share = light(targetMagnitude) / together;
  return -2.5 * std::log10(std::max(1 - lostShare * share, 1e-12));
}

}  // namespace talven
