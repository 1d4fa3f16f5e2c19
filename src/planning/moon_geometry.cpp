#include "planning/moon_geometry.h"

#include <cmath>

#include "ephemeris/precise/ring_frame.h"
#include "planning/sky_events.h"

namespace talven {

namespace {

// The stretch of the pole axis that makes the globe a sphere: a clearance
// changes at most this much faster than the distance on the sky.
constexpr double kGlobeStretch = saturnEquatorialRadiusKm / saturnPolarRadiusKm;

}  // namespace

MoonGeometry MeasureMoon(const MoonSituation& s, int moon, const Timing& timing, Detail detail,
                         std::optional<EventTest> only) {
  MoonGeometry g;
  static_cast<GlobeClearance&>(g) = s.globe.Measure(s.points);
  g.ringEastRadii = Dot(s.points.seenKm, s.ringMajorAxis) / saturnEquatorialRadiusKm;
  const double sunRadiusRad = timing.penumbra ? s.sunRadiusRad : 0;
  g.eclipseEdgeRadii =
      timing.penumbra ? s.globe.PenumbraClearanceRadii(s.points.eclipseKm, sunRadiusRad) : g.sunClearanceRadii;
  const std::array<double, 3> centres = {g.earthClearanceRadii, g.eclipseEdgeRadii, g.shadowClearanceRadii};
  const std::array<const Vector3*, 3> at = {&s.points.seenKm, &s.points.eclipseKm, &s.points.shadowKm};
  const double radiusKm = preciseMoonRadiusKm[moon];
  // The widest a disc gets: the moon, and the penumbra's widening over the
  // moon's distance from the globe (no more than its distance from the
  // centre).
  const double widestRadii =
      (radiusKm + sunRadiusRad * Norm(s.points.eclipseKm)) / saturnEquatorialRadiusKm * kGlobeStretch;
  for (int test = 0; test < 3; ++test) {
    // Far from the edge the disc's clearances have the centre's sign; a
    // wide margin keeps that true where the moon's shadow falls near the
    // Earth's limb and its clearance changes faster than the disc's size.
    // Where the shadow crosses the Earth's limb near the globe's edge (the
    // terminator close to the limb) the centre's clearance jumps as its
    // light passes behind the limb: the disc is measured while the centre's
    // sunlight passes near the globe's edge too.
    const double nearest = test == 2 ? std::min(std::fabs(centres[test]), std::fabs(g.sunClearanceRadii))
                                     : std::fabs(centres[test]);
    const bool measure = (detail == Detail::Discs && (!only || static_cast<int>(*only) == test)) ||
                         (detail == Detail::NearDiscs && nearest < 4 * widestRadii + 0.005);
    g.discMeasured[test] = measure;
    g.discs[test] = measure ? s.globe.MeasureDisc(static_cast<DiscTest>(test), *at[test], radiusKm, sunRadiusRad)
                            : DiscClearance{centres[test], centres[test]};
  }
  return g;
}

ScanMoment TakeMoment(const PreciseEphemeris& e) {
  ScanMoment m;
  m.julianDateUt = e.julianDateUt;
  m.earthToSaturn = e.earthToSaturn;
  m.sunToSaturn = e.sunToSaturn;
  m.pole = e.pole;
  m.ringMajorAxis = RingFrame(e).MajorAxis();
  m.sunRadiusRad = SunRadiusRad(e);
  m.earthDistanceKm = e.earthSaturnDistanceAU * kmPerAU;
  m.sunDistanceKm = e.sunSaturnDistanceAU * kmPerAU;
  for (int i = 0; i < preciseMoonCount; ++i) {
    m.positionKm[i] = e.moons[i].positionKm;
    m.velocityKmPerDay[i] = e.moons[i].velocityKmPerDay;
    m.seenShiftKm[i] = e.moons[i].seenShiftKm;
    m.eclipseShiftKm[i] = e.moons[i].eclipseShiftKm;
    m.shadowShiftKm[i] = e.moons[i].shadowShiftKm;
  }
  return m;
}

namespace {

// The points of a moon's tests from its position and the shifts.
MoonPoints PointsOf(const Vector3& positionKm, const Vector3& seenShiftKm, const Vector3& eclipseShiftKm,
                    const Vector3& shadowShiftKm) {
  return {Add(positionKm, seenShiftKm), Add(positionKm, eclipseShiftKm), Add(positionKm, shadowShiftKm)};
}

}  // namespace

MoonSituation AtMoment(const ScanMoment& m, const GlobeView& globe, int moon) {
  return {PointsOf(m.positionKm[moon], m.seenShiftKm[moon], m.eclipseShiftKm[moon], m.shadowShiftKm[moon]), globe,
          m.ringMajorAxis, m.sunRadiusRad};
}

MoonSituation Between(const ScanMoment& a, const ScanMoment& b, int moon, double julianDateUt) {
  const double h = b.julianDateUt - a.julianDateUt;
  const double s = h > 0 ? (julianDateUt - a.julianDateUt) / h : 0;
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double h00 = 2 * s3 - 3 * s2 + 1;
  const double h10 = (s3 - 2 * s2 + s) * h;
  const double h01 = -2 * s3 + 3 * s2;
  const double h11 = (s3 - s2) * h;
  Vector3 position{};
  for (int k = 0; k < 3; ++k) {
    position[k] = h00 * a.positionKm[moon][k] + h10 * a.velocityKmPerDay[moon][k] + h01 * b.positionKm[moon][k] +
                  h11 * b.velocityKmPerDay[moon][k];
  }
  const auto mix = [s](const Vector3& x, const Vector3& y) { return Add(Scale(x, 1 - s), Scale(y, s)); };
  const auto blend = [&mix](const Vector3& x, const Vector3& y) { return Unit(mix(x, y)); };
  const MoonPoints points = PointsOf(position, mix(a.seenShiftKm[moon], b.seenShiftKm[moon]),
                                     mix(a.eclipseShiftKm[moon], b.eclipseShiftKm[moon]),
                                     mix(a.shadowShiftKm[moon], b.shadowShiftKm[moon]));
  const GlobeView globe(blend(a.earthToSaturn, b.earthToSaturn), blend(a.sunToSaturn, b.sunToSaturn),
                        blend(a.pole, b.pole), (1 - s) * a.earthDistanceKm + s * b.earthDistanceKm,
                        (1 - s) * a.sunDistanceKm + s * b.sunDistanceKm);
  return {points, globe, blend(a.ringMajorAxis, b.ringMajorAxis), (1 - s) * a.sunRadiusRad + s * b.sunRadiusRad};
}

}  // namespace talven
