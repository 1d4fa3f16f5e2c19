// The moons' mutual events from the search against a brute-force search of
// its own over the same theories, traced light ray by light ray: the Earth,
// Saturn and each moon straight from VSOP87 and TASS 1.7 at the moment its
// light left, the sunlight from the Sun's centre through the caster to the
// target at the moments it passes each, angles between the true lines of
// sight, no expansion in 1/c; the share covered counted on a grid over the
// discs (and over the Sun's disc for an eclipse), not from the circles'
// formula. Several days of 1995, 2009 and 2025 are scanned a minute apart
// and every near pass two seconds apart, so that no contact of a pass
// longer than that escapes.
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/tass17.h"
#include "ephemeris/precise/vectors.h"
#include "planning/mutual_events.h"
#include "planning/precise_sky_source.h"

namespace talven {
namespace {

constexpr double kSecondDays = 1.0 / 86400.0;
constexpr double kLightKmPerDay = 299792.458 * 86400.0;

double TtOf(double ut) { return ut + DeltaTSeconds(ut) * kSecondDays; }

Vector3 EarthKm(double tt) { return Scale(EarthAt(tt).heliocentricAU, kmPerAU); }

// A moon from the Sun at a moment in TT, J2000 equator, km.
Vector3 MoonKm(int moon, double tt) {
  tass17::Phases phases;
  tass17::ComputePhases(tt, phases);
  const Vector3 local =
      Scale(tass17::EclipticToEquator(tass17::MoonStates(tt, phases)[moon].positionAU), kmPerAU);
  return Add(Scale(SaturnAt(tt), kmPerAU), local);
}

// The moon where its light reaching the Earth at receivedTt left it.
struct Emitted {
  double tt = 0;
  Vector3 km{};
};
Emitted EmittedBy(int moon, double receivedTt, const Vector3& earth) {
  Emitted e{receivedTt, {}};
  for (int pass = 0; pass < 4; ++pass) {
    e.km = MoonKm(moon, e.tt);
    e.tt = receivedTt - Norm(Sub(e.km, earth)) / kLightKmPerDay;
  }
  e.km = MoonKm(moon, e.tt);
  return e;
}

using Site = std::optional<ObserverSite>;

// From the Earth's centre to the observer (J2000 equator, km): the site on
// the WGS84 ellipsoid turned by the Greenwich apparent sidereal time and
// back through ERFA's full IAU 2006/2000A precession-nutation.
Vector3 ObserverKm(const Site& site, double ut, double tt) {
  if (!site) return {};
  double metres[3];
  eraGd2gc(ERFA_WGS84, site->longitudeDeg * ERFA_DD2R, site->latitudeDeg * ERFA_DD2R, 0, metres);
  const double gast = eraGst06a(ut, 0, tt, 0);
  const Vector3 ofDate = {(std::cos(gast) * metres[0] - std::sin(gast) * metres[1]) / 1000,
                          (std::sin(gast) * metres[0] + std::cos(gast) * metres[1]) / 1000, metres[2] / 1000};
  double npb[3][3];
  eraPnm06a(tt, 0, npb);
  Vector3 j2000{};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) j2000[i] += npb[k][i] * ofDate[k];
  }
  return j2000;
}

double AngleBetween(const Vector3& x, const Vector3& y) { return std::atan2(Norm(Cross(x, y)), Dot(x, y)); }

// Both moons seen from the Earth at a moment in UT.
struct Seen {
  Vector3 earth{};
  Emitted a, b;
};
Seen SeenAt(int a, int b, double ut, const Site& site) {
  const double tt = TtOf(ut);
  Seen s;
  s.earth = Add(EarthKm(tt), ObserverKm(site, ut, tt));
  s.a = EmittedBy(a, tt, s.earth);
  s.b = EmittedBy(b, tt, s.earth);
  return s;
}

// Occultation: the angle between the centres less the two angular radii
// (radians; negative while the discs overlap).
struct OccultationView {
  double apartRad = 0;
  double frontRad = 0;
  double backRad = 0;
  Vector3 toFront{}, toBack{};
  int front = 0, back = 0;
};
OccultationView ViewOccultation(int a, int b, double ut, const Site& site) {
  const Seen s = SeenAt(a, b, ut, site);
  const Vector3 toA = Sub(s.a.km, s.earth);
  const Vector3 toB = Sub(s.b.km, s.earth);
  const bool aFront = Norm(toA) < Norm(toB);
  OccultationView v;
  v.front = aFront ? a : b;
  v.back = aFront ? b : a;
  v.toFront = aFront ? toA : toB;
  v.toBack = aFront ? toB : toA;
  v.apartRad = AngleBetween(toA, toB);
  v.frontRad = std::asin(preciseMoonRadiusKm[v.front] / Norm(v.toFront));
  v.backRad = std::asin(preciseMoonRadiusKm[v.back] / Norm(v.toBack));
  return v;
}

// Eclipse: the target (farther from the Sun) where its light left for the
// Earth; the caster where the sunlight reaching the target then passed it.
struct EclipseView {
  Vector3 target{}, caster{};
  int targetMoon = 0, casterMoon = 0;
};
EclipseView EclipseViewAt(int a, int b, double ut, const Site& site) {
  const Seen s = SeenAt(a, b, ut, site);
  const bool aCasts = Norm(s.a.km) < Norm(s.b.km);
  EclipseView v;
  v.casterMoon = aCasts ? a : b;
  v.targetMoon = aCasts ? b : a;
  const Emitted& target = aCasts ? s.b : s.a;
  v.target = target.km;
  double tt = target.tt;
  for (int pass = 0; pass < 4; ++pass) {
    v.caster = MoonKm(v.casterMoon, tt);
    tt = target.tt - Norm(Sub(target.km, v.caster)) / kLightKmPerDay;
  }
  v.caster = MoonKm(v.casterMoon, tt);
  return v;
}

// Seen from a point: how far the caster's disc stands outside the Sun's
// (radians; negative while it hides part of it).
double SunClearance(const Vector3& point, const EclipseView& v) {
  const Vector3 toSun = Scale(point, -1);
  const Vector3 toCaster = Sub(v.caster, point);
  return AngleBetween(toSun, toCaster) - std::asin(sunRadiusKm / Norm(toSun)) -
         std::asin(preciseMoonRadiusKm[v.casterMoon] / Norm(toCaster));
}

// The target's point nearest the shadow's axis: its clearance is the disc's.
double EclipseClearance(const EclipseView& v) {
  const Vector3 light = Unit(v.caster);  // from the Sun's centre
  const Vector3 offAxis = Sub(v.target, v.caster);
  Vector3 inward = Scale(Sub(offAxis, Scale(light, Dot(offAxis, light))), -1);
  const double n = Norm(inward);
  if (n == 0) return -1;
  // The rim point nearest the axis, or the axis itself where it crosses
  // the disc.
  inward = Scale(inward, std::min(preciseMoonRadiusKm[v.targetMoon], n) / n);
  return SunClearance(Add(v.target, inward), v);
}

double Clearance(int a, int b, MutualKind kind, double ut, const Site& site) {
  if (kind == MutualKind::Occultation) {
    const OccultationView v = ViewOccultation(a, b, ut, site);
    return v.apartRad - v.frontRad - v.backRad;
  }
  return EclipseClearance(EclipseViewAt(a, b, ut, site));
}

// What the maximum is the least of: the angle between the centres seen
// from the Earth, or between the Sun's and the caster's seen from the
// target's centre.
double Apart(int a, int b, MutualKind kind, double ut, const Site& site) {
  if (kind == MutualKind::Occultation) return ViewOccultation(a, b, ut, site).apartRad;
  const EclipseView v = EclipseViewAt(a, b, ut, site);
  return AngleBetween(Scale(v.target, -1), Sub(v.caster, v.target));
}

// Unit vectors across a direction.
std::pair<Vector3, Vector3> AcrossOf(const Vector3& along) {
  const Vector3 d = Unit(along);
  const Vector3 seed = std::fabs(d[2]) < 0.9 ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
  const Vector3 x = Unit(Cross(d, seed));
  return {x, Cross(d, x)};
}

// The share of the back disc the front one covers: a grid of points on the
// back disc, each tested against the front disc by its line of sight.
double CountedCoveredShare(int a, int b, double ut, const Site& site) {
  const OccultationView v = ViewOccultation(a, b, ut, site);
  const auto [x, y] = AcrossOf(v.toBack);
  const double backKm = preciseMoonRadiusKm[v.back];
  constexpr int kGrid = 160;
  int inside = 0, covered = 0;
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      const double u = (2 * (i + 0.5) / kGrid - 1), w = (2 * (j + 0.5) / kGrid - 1);
      if (u * u + w * w > 1) continue;
      ++inside;
      const Vector3 point = Add(v.toBack, Add(Scale(x, u * backKm), Scale(y, w * backKm)));
      if (AngleBetween(point, v.toFront) < v.frontRad) ++covered;
    }
  }
  return static_cast<double>(covered) / inside;
}

// The share of the target's sunlight lost: points of its disc across the
// light, each against points of the Sun's disc, the ray between them
// tested against the caster's sphere.
double CountedEclipsedShare(int a, int b, double ut, const Site& site) {
  const EclipseView v = EclipseViewAt(a, b, ut, site);
  const auto [x, y] = AcrossOf(v.target);
  const double targetKm = preciseMoonRadiusKm[v.targetMoon];
  const double casterKm = preciseMoonRadiusKm[v.casterMoon];
  constexpr int kTargetGrid = 28;
  constexpr int kSunGrid = 20;
  long long rays = 0, blocked = 0;
  for (int i = 0; i < kTargetGrid; ++i) {
    for (int j = 0; j < kTargetGrid; ++j) {
      const double u = (2 * (i + 0.5) / kTargetGrid - 1), w = (2 * (j + 0.5) / kTargetGrid - 1);
      if (u * u + w * w > 1) continue;
      const Vector3 point = Add(v.target, Add(Scale(x, u * targetKm), Scale(y, w * targetKm)));
      for (int k = 0; k < kSunGrid; ++k) {
        for (int l = 0; l < kSunGrid; ++l) {
          const double p = (2 * (k + 0.5) / kSunGrid - 1), q = (2 * (l + 0.5) / kSunGrid - 1);
          if (p * p + q * q > 1) continue;
          ++rays;
          const Vector3 sun = Add(Scale(x, p * sunRadiusKm), Scale(y, q * sunRadiusKm));
          const Vector3 ray = Unit(Sub(point, sun));
          const Vector3 toCaster = Sub(v.caster, sun);
          const double along = Dot(toCaster, ray);
          const double miss = Norm(Sub(toCaster, Scale(ray, along)));
          if (miss < casterKm && along < Norm(Sub(point, sun))) ++blocked;
        }
      }
    }
  }
  return static_cast<double>(blocked) / static_cast<double>(rays);
}

double Bisect(const std::function<double(double)>& f, double a, double b) {
  double fa = f(a);
  while (b - a > 0.05 * kSecondDays) {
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

double Least(const std::function<double(double)>& f, double a, double b) {
  while (b - a > 0.05 * kSecondDays) {
    const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
    if (f(m1) < f(m2)) {
      b = m2;
    } else {
      a = m1;
    }
  }
  return 0.5 * (a + b);
}

struct TracedEvent {
  MutualKind kind;
  int pair_a, pair_b;
  double first, maximum, last;
};

// Every moon where its light reaching the Earth at a moment in UT left it,
// for the coarse scan: the eclipse's caster is taken there too, a second
// or so from where the sunlight passed it, which the screen's margin
// covers.
std::array<Vector3, preciseMoonCount> AllEmitted(double ut, const Site& site, Vector3& earth) {
  const double tt = TtOf(ut);
  earth = Add(EarthKm(tt), ObserverKm(site, ut, tt));
  std::array<Vector3, preciseMoonCount> km{};
  for (int moon = 0; moon < preciseMoonCount; ++moon) km[moon] = EmittedBy(moon, tt, earth).km;
  return km;
}

// The screen's clearance of a pair from those places: the angle times the
// distance it is seen from, km at the hidden or darkened moon.
double ScreenClearance(const std::array<Vector3, preciseMoonCount>& km, const Vector3& earth, int a, int b,
                       MutualKind kind) {
  const double ra = preciseMoonRadiusKm[a], rb = preciseMoonRadiusKm[b];
  if (kind == MutualKind::Occultation) {
    const Vector3 toA = Sub(km[a], earth), toB = Sub(km[b], earth);
    const double rad = AngleBetween(toA, toB) - std::asin(ra / Norm(toA)) - std::asin(rb / Norm(toB));
    return rad * std::max(Norm(toA), Norm(toB));
  }
  const bool aCasts = Norm(km[a]) < Norm(km[b]);
  EclipseView v;
  v.casterMoon = aCasts ? a : b;
  v.targetMoon = aCasts ? b : a;
  v.caster = km[v.casterMoon];
  v.target = km[v.targetMoon];
  return EclipseClearance(v) * Norm(Sub(v.target, v.caster));
}

// Every overlap of a pair's discs (or of the target's disc and the
// penumbra) in the window: all pairs screened a minute apart, and each
// minute that begins or ends near a pass scanned two seconds apart. A
// pass is near when its clearance is under twice what two moons' relative
// motion (at most 40 km/s) covers in a minute, so that no overlap lies
// inside a minute not scanned.
std::vector<TracedEvent> BruteForce(double first, double last, const Site& site) {
  constexpr double kCoarseDays = 60 * kSecondDays;
  constexpr double kFineDays = 2 * kSecondDays;
  constexpr double kNearKm = 2 * 40.0 * 60;
  const auto steps = static_cast<int>(std::ceil((last - first) / kCoarseDays));
  // The screen at every minute, for every pair and kind.
  std::vector<std::array<double, 2 * 28>> screen(static_cast<std::size_t>(steps) + 1);
  for (int k = 0; k <= steps; ++k) {
    Vector3 earth;
    const auto km = AllEmitted(first + k * kCoarseDays, site, earth);
    int n = 0;
    for (int a = 0; a < preciseMoonCount; ++a) {
      for (int b = a + 1; b < preciseMoonCount; ++b) {
        screen[k][n++] = ScreenClearance(km, earth, a, b, MutualKind::Occultation);
        screen[k][n++] = ScreenClearance(km, earth, a, b, MutualKind::Eclipse);
      }
    }
  }
  std::vector<TracedEvent> events;
  int n = 0;
  for (int a = 0; a < preciseMoonCount; ++a) {
    for (int b = a + 1; b < preciseMoonCount; ++b) {
      for (MutualKind kind : {MutualKind::Occultation, MutualKind::Eclipse}) {
        const auto clearance = [&](double x) { return Clearance(a, b, kind, x, site); };
        double start = -1;
        for (int k = 0; k < steps; ++k) {
          if (screen[k][n] > kNearKm && screen[k + 1][n] > kNearKm) continue;
          double ta = first + k * kCoarseDays;
          double ca = clearance(ta);
          const double end = ta + kCoarseDays;
          while (ta < end - 1e-9) {
            const double tb = std::min(ta + kFineDays, end);
            const double cb = clearance(tb);
            if ((ca < 0) != (cb < 0)) {
              const double root = Bisect(clearance, ta, tb);
              if (cb < 0) {
                start = root;
              } else if (start > 0) {
                const double maximum = Least([&](double x) { return Apart(a, b, kind, x, site); }, start, root);
                events.push_back({kind, a, b, start, maximum, root});
                start = -1;
              }
            }
            ta = tb;
            ca = cb;
          }
        }
        ++n;
      }
    }
  }
  return events;
}

TEST(MutualEvents, SameEventsAsABruteForceSearchOfTheTrueGeometry) {
  // Two days at each of three equinoxes: 1995 Nov 19 (the Sun's crossing),
  // 2009 Aug 10 (the Sun's) and Sep 3 (the Earth's), 2025 May 6 (the Sun's) and
  // Nov 23.
  // The last seen from Paris: the site's parallax on the occultations.
  const std::vector<std::pair<double, Site>> windows = {{2450040.5, std::nullopt}, {2455053.5, std::nullopt},
                                                        {2455077.5, std::nullopt}, {2460801.5, std::nullopt},
                                                        {2461002.5, std::nullopt},
                                                        {2461002.5, ObserverSite{48.85, 2.35}}};
  std::array<bool, preciseMoonCount> all{};
  all.fill(true);
  int compared = 0;
  for (const auto& [first, site] : windows) {
    const double last = first + 2;
    PreciseSky sky;
    const std::vector<MutualEvent> found = FindMutualEvents(first, last, all, true, true, sky, site);
    const std::vector<TracedEvent> traced = BruteForce(first, last, site);
    std::vector<bool> matched(found.size(), false);
    for (const TracedEvent& t : traced) {
      // Events cut by the window's ends are left to the next window.
      const auto it = std::find_if(found.begin(), found.end(), [&](const MutualEvent& e) {
        const bool samePair = (e.moon == t.pair_a && e.by == t.pair_b) || (e.moon == t.pair_b && e.by == t.pair_a);
        return samePair && e.kind == t.kind && std::fabs(e.maximumJulianDateUt - t.maximum) < 0.01;
      });
      ASSERT_NE(it, found.end()) << "the brute force's event at JD " << t.maximum << " of moons " << t.pair_a
                                 << " and " << t.pair_b << (t.kind == MutualKind::Eclipse ? " eclipse" : " occultation");
      matched[static_cast<std::size_t>(it - found.begin())] = true;
      const auto seconds = [](double days) { return days / kSecondDays; };
      EXPECT_NEAR(seconds(it->firstJulianDateUt - t.first), 0, 2) << "first contact at JD " << t.first;
      EXPECT_NEAR(seconds(it->lastJulianDateUt - t.last), 0, 2) << "last contact at JD " << t.last;
      EXPECT_NEAR(seconds(it->maximumJulianDateUt - t.maximum), 0, 2) << "maximum at JD " << t.maximum;
      const double counted = t.kind == MutualKind::Occultation ? CountedCoveredShare(t.pair_a, t.pair_b, t.maximum, site)
                                                                : CountedEclipsedShare(t.pair_a, t.pair_b, t.maximum, site);
      EXPECT_NEAR(it->share, counted, 0.02) << "share at JD " << t.maximum;
      ++compared;
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
      const MutualEvent& e = found[i];
      const bool cut = e.firstJulianDateUt < first || e.lastJulianDateUt > last;
      EXPECT_TRUE(matched[i] || cut) << "the search's event at JD " << e.maximumJulianDateUt << " of moons " << e.moon
                                     << " by " << e.by << " not in the brute force";
    }
  }
  EXPECT_GE(compared, 10);
}

}  // namespace
}  // namespace talven
