// The event search's contacts against a brute force of the true geometry,
// written here apart from the search's and the globe's code: the oblate
// globe met by straight lines from the Earth's centre (or from a site on
// it, placed by ERFA's own celestial-to-terrestrial matrix) and from points
// of the Sun's disc, the moon's disc sampled round its rim. The model gives
// the places (its positions and light-time shifts at each moment); every
// contact must have its test change sign within 5 s either side of the
// listed moment. Events of every kind and moon from windows spread over
// 1980-2040, with partial and grazing ones among them; an eclipse's sunlit
// share against a sampling of the Sun's disc.
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ephemeris/calendar.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/vectors.h"
#include "model/observer_site.h"
#include "planning/precise_sky_source.h"
#include "planning/sky_events.h"

namespace talven {
namespace {

constexpr double kSecondDays = 1.0 / 86400.0;
// The tolerance of every contact.
constexpr double kToleranceSeconds = 5;

// Saturn's globe as the unit sphere: a point scaled by the radii along the
// pole and across it.
Vector3 ToUnitSphere(const Vector3& km, const Vector3& pole) {
  const double alongPole = Dot(km, pole);
  const Vector3 across = Sub(km, Scale(pole, alongPole));
  return Add(Scale(across, 1 / saturnEquatorialRadiusKm), Scale(pole, alongPole / saturnPolarRadiusKm));
}

// How far the line through two points passes from the globe's centre, less
// one, on the unit sphere; and how far along from a the nearest point lies
// (as a multiple of b - a).
struct Pass {
  double miss = 0;
  double nearest = 0;
};
Pass LinePass(const Vector3& a, const Vector3& b) {
  const Vector3 d = Sub(b, a);
  const double t = -Dot(a, d) / Dot(d, d);
  return {Norm(Add(a, Scale(d, t))) - 1, t};
}

// Two unit vectors across a direction.
std::array<Vector3, 2> Across(const Vector3& direction) {
  const Vector3 a = Unit(Cross(direction, std::fabs(direction[2]) < 0.9 ? Vector3{0, 0, 1} : Vector3{1, 0, 0}));
  return {a, Cross(Unit(direction), a)};
}

constexpr int kRimSamples = 720;

struct Sky {
  PreciseEphemeris e;
  // Where the lines of sight start: the Earth's centre, or the site.
  Vector3 earthKm{};
  Vector3 sunKm{};
};

// A site's place from the Earth's centre, J2000 (GCRS) axes, km: WGS84 at
// its height turned by the whole IAU 2006/2000A celestial-to-terrestrial
// matrix of the moment (CIO based, polar motion 0), UT1 taken as UTC.
Vector3 SiteFromEarthCentreKm(const ObserverSite& site, double julianDateUt, double julianDateTt) {
  double terrestrialM[3] = {};
  eraGd2gc(ERFA_WGS84, site.longitudeDeg * ERFA_DD2R, site.latitudeDeg * ERFA_DD2R, site.heightM, terrestrialM);
  double celestialToTerrestrial[3][3];
  eraC2t06a(julianDateTt, 0, julianDateUt, 0, 0, 0, celestialToTerrestrial);
  double celestialM[3];
  eraTrxp(celestialToTerrestrial, terrestrialM, celestialM);
  return {celestialM[0] / 1000, celestialM[1] / 1000, celestialM[2] / 1000};
}

Sky SkyAt(double julianDateUt, const std::optional<ObserverSite>& site = std::nullopt) {
  Sky s;
  s.e = ComputePreciseEphemeris(julianDateUt);
  s.earthKm = Scale(s.e.earthToSaturn, -s.e.earthSaturnDistanceAU * kmPerAU);
  if (site) s.earthKm = Add(s.earthKm, SiteFromEarthCentreKm(*site, julianDateUt, s.e.julianDateTt));
  s.sunKm = Scale(s.e.sunToSaturn, -s.e.sunSaturnDistanceAU * kmPerAU);
  return s;
}

// The Earth's test of a point: negative while the line from the Earth's
// centre (the site) through it meets the globe (in front of the disc or
// behind it).
double EarthTest(const Sky& s, const Vector3& pointKm) {
  return LinePass(ToUnitSphere(s.earthKm, s.e.pole), ToUnitSphere(pointKm, s.e.pole)).miss;
}

// The eclipse's test of a point from one point of the Sun: negative while
// the line from there meets the globe before the point.
double SunRayTest(const Sky& s, const Vector3& fromKm, const Vector3& pointKm) {
  const Vector3 a = ToUnitSphere(fromKm, s.e.pole);
  const Vector3 b = ToUnitSphere(pointKm, s.e.pole);
  const Pass pass = LinePass(a, b);
  return pass.nearest < 1 ? pass.miss : 1;
}

// The Sun's limb, sampled, at its true radius across the sunlight.
std::vector<Vector3> SunLimb(const Sky& s, const Vector3& pointKm, int samples) {
  const std::array<Vector3, 2> axes = Across(Sub(pointKm, s.sunKm));
  std::vector<Vector3> limb;
  for (int k = 0; k < samples; ++k) {
    const double angle = 2 * std::numbers::pi * k / samples;
    limb.push_back(Add(s.sunKm, Add(Scale(axes[0], sunRadiusKm * std::cos(angle)),
                                    Scale(axes[1], sunRadiusKm * std::sin(angle)))));
  }
  return limb;
}

// Penumbra: negative once any ray from the Sun's disc to the point meets
// the globe; its limb suffices, the first ray cut being a limb's.
double PenumbraTest(const Sky& s, const Vector3& pointKm, int samples) {
  double least = SunRayTest(s, s.sunKm, pointKm);
  for (const Vector3& limb : SunLimb(s, pointKm, samples)) least = std::min(least, SunRayTest(s, limb, pointKm));
  return least;
}

// The moon's shadow on the globe from the Sun's centre through a point: the
// ray's miss, or where it meets the globe, how far beyond the Earth's limb
// that cloud top is (negative while the Earth sees it).
double ShadowTest(const Sky& s, const Vector3& casterKm) {
  const Vector3 a = ToUnitSphere(s.sunKm, s.e.pole);
  const Vector3 b = ToUnitSphere(casterKm, s.e.pole);
  const Vector3 d = Sub(b, a);
  const Pass pass = LinePass(a, b);
  if (pass.nearest <= 1) return std::max(pass.miss, 1.0);  // the globe lies behind the Sun's ray
  if (pass.miss >= 0) return pass.miss;
  // The first meeting beyond the caster: the ray b + d t, t > 0.
  const double bd = Dot(b, d), dd = Dot(d, d);
  const double t = (-bd - std::sqrt(bd * bd - dd * (Dot(b, b) - 1))) / dd;
  const Vector3 hit = Add(b, Scale(d, t));
  // On the unit sphere the face the Earth sees is where hit . E > 1.
  const Vector3 earth = ToUnitSphere(s.earthKm, s.e.pole);
  return std::max(pass.miss, (1 - Dot(hit, earth)) / Norm(earth));
}

// The share of the Sun's disc a point sees past the globe, from a grid of
// points over the disc (about 3,000).
double SampledSunlitFraction(const Sky& s, const Vector3& pointKm) {
  const std::array<Vector3, 2> axes = Across(Sub(pointKm, s.sunKm));
  constexpr int kHalf = 31;
  int lit = 0, all = 0;
  for (int i = -kHalf; i <= kHalf; ++i) {
    for (int j = -kHalf; j <= kHalf; ++j) {
      const double x = (i + 0.5) / (kHalf + 0.5), y = (j + 0.5) / (kHalf + 0.5);
      if (x * x + y * y > 1) continue;
      const Vector3 from =
          Add(s.sunKm, Add(Scale(axes[0], sunRadiusKm * x), Scale(axes[1], sunRadiusKm * y)));
      ++all;
      if (SunRayTest(s, from, pointKm) >= 0) ++lit;
    }
  }
  return static_cast<double>(lit) / all;
}

enum class Path { Earth, Sun, Shadow };

Path PathOf(EventKind kind) {
  switch (kind) {
    case EventKind::TransitStart:
    case EventKind::TransitEnd:
    case EventKind::OccultationStart:
    case EventKind::OccultationEnd: return Path::Earth;
    case EventKind::EclipseStart:
    case EventKind::EclipseEnd: return Path::Sun;
    default: return Path::Shadow;
  }
}

// The test of a contact at a moment: the centre's value, or the least
// (first and fourth contacts) or greatest (second and third) over the rim.
double ContactTest(const SkyEvent& event, ShadowEdge edge, double julianDateUt,
                   const std::optional<ObserverSite>& site = std::nullopt) {
  const Sky s = SkyAt(julianDateUt, site);
  const PreciseMoon& moon = s.e.moons[static_cast<std::size_t>(event.body.moon)];
  const Path path = PathOf(event.kind);
  const Vector3 centre = Add(moon.positionKm, path == Path::Earth ? moon.seenShiftKm
                                              : path == Path::Sun ? moon.eclipseShiftKm
                                                                  : moon.shadowShiftKm);
  const bool penumbra = edge == ShadowEdge::Penumbra;
  const auto value = [&](const Vector3& pointKm, int sunSamples) {
    switch (path) {
      case Path::Earth: return EarthTest(s, pointKm);
      case Path::Sun: return penumbra ? PenumbraTest(s, pointKm, sunSamples) : SunRayTest(s, s.sunKm, pointKm);
      case Path::Shadow: break;
    }
    return ShadowTest(s, pointKm);
  };
  if (event.contact == EventContact::Centre) return value(centre, 1440);
  const std::array<Vector3, 2> axes = Across(path == Path::Earth ? Sub(centre, s.earthKm) : Sub(centre, s.sunKm));
  const double radiusKm = preciseMoonRadiusKm[static_cast<std::size_t>(event.body.moon)];
  const bool least = event.contact == EventContact::First || event.contact == EventContact::Fourth;
  // With the penumbra, fewer points of the rim, each against the Sun's limb.
  const int rim = penumbra && path == Path::Sun ? 180 : kRimSamples;
  double extreme = least ? 1e9 : -1e9;
  for (int k = 0; k < rim; ++k) {
    const double angle = 2 * std::numbers::pi * k / rim;
    const Vector3 point =
        Add(centre, Add(Scale(axes[0], radiusKm * std::cos(angle)), Scale(axes[1], radiusKm * std::sin(angle))));
    const double v = value(point, 180);
    extreme = least ? std::min(extreme, v) : std::max(extreme, v);
  }
  return extreme;
}

struct Window {
  double first;
  int days;
};

std::vector<SkyEvent> Search(double first, double last, ShadowEdge edge,
                             const std::optional<ObserverSite>& site = std::nullopt) {
  EventQuery query;
  query.firstJulianDateUt = first;
  query.lastJulianDateUt = last;
  query.moons.fill(true);
  for (EventKind kind : {EventKind::TransitStart, EventKind::TransitEnd, EventKind::ShadowStart, EventKind::ShadowEnd,
                         EventKind::OccultationStart, EventKind::OccultationEnd, EventKind::EclipseStart,
                         EventKind::EclipseEnd}) {
    query.kinds[static_cast<int>(kind)] = true;
  }
  query.contacts = ContactChoice::All;
  query.shadow = edge;
  query.site = site;
  PreciseSky sky;
  return FindEvents(query, sky);
}

TEST(TrueGeometry, EveryContactWithinFiveSecondsOfTheBruteForce) {
  // Windows of two days every 3 years and a half, each season of the rings;
  // and the partial and grazing ones of Titan, Hyperion's and Iapetus's
  // rare ones near the ring-plane crossings.
  std::vector<Window> windows;
  for (int k = 0; k < 18; ++k) windows.push_back({2444239.5 + k * 1279.3, 2});  // from 1980 January 1
  windows.push_back({*GregorianJulianDate(2025, 9, 4, 6, 0), 1});   // Titan's partial transit
  windows.push_back({*GregorianJulianDate(2024, 11, 4, 16, 0), 1});  // Titan's grazing shadow
  windows.push_back({*GregorianJulianDate(2009, 2, 24, 6, 0), 1});   // Titan's shadow transit
  windows.push_back({*GregorianJulianDate(2024, 10, 27, 16, 0), 1});  // Titan's eclipse
  windows.push_back({*GregorianJulianDate(1980, 1, 26, 6, 0), 1});    // Hyperion's shadow and transit
  windows.push_back({*GregorianJulianDate(1980, 2, 26, 17, 0), 1});   // its eclipse and occultation
  windows.push_back({*GregorianJulianDate(1993, 2, 11, 3, 0), 1});    // Iapetus's occultation and eclipse
  windows.push_back({*GregorianJulianDate(1993, 3, 22, 0, 0), 1});    // its shadow and transit
  std::array<int, preciseMoonCount> perMoon{};
  int partial = 0, checked = 0, fractions = 0;
  for (const ShadowEdge edge : {ShadowEdge::Umbra, ShadowEdge::Penumbra}) {
    for (const Window& w : windows) {
      for (const SkyEvent& event : Search(w.first, w.first + w.days, edge)) {
        // The penumbra changes the shadows' and eclipses' edges only.
        if (edge == ShadowEdge::Penumbra && PathOf(event.kind) == Path::Earth) continue;
        // Shadows' discs in the penumbra are widened by the search, not
        // sampled here.
        if (edge == ShadowEdge::Penumbra && PathOf(event.kind) == Path::Shadow) continue;
        const double before = ContactTest(event, edge, event.julianDateUt - kToleranceSeconds * kSecondDays);
        const double after = ContactTest(event, edge, event.julianDateUt + kToleranceSeconds * kSecondDays);
        // On a miss, where the brute force has the contact (sampled a
        // second at a time within two minutes), for the message.
        std::string found = "none within 2 min";
        if ((before < 0) == (after < 0)) {
          double last = ContactTest(event, edge, event.julianDateUt - 120 * kSecondDays);
          for (int k = -119; k <= 120; ++k) {
            const double v = ContactTest(event, edge, event.julianDateUt + k * kSecondDays);
            if ((v < 0) != (last < 0)) found = std::to_string(k) + " s";
            last = v;
          }
        }
        EXPECT_NE(before < 0, after < 0) << "brute force " << found << "; " << PreciseMoonName(event.body.moon) << " " << EventKindName(event.kind) << " "
                                         << EventContactName(event.contact) << " at " << SecondText(event.julianDateUt)
                                         << (edge == ShadowEdge::Penumbra ? " (penumbra)" : "") << ": " << before
                                         << " " << after;
        ++checked;
        ++perMoon[static_cast<std::size_t>(event.body.moon)];
        if (event.partial) ++partial;
        // The sunlit share the search gives at an eclipse's contacts: the
        // centre's.
        if (PathOf(event.kind) == Path::Sun) {
          const Sky sky = SkyAt(event.julianDateUt);
          const PreciseMoon& moon = sky.e.moons[static_cast<std::size_t>(event.body.moon)];
          EXPECT_NEAR(event.sunlitFraction, SampledSunlitFraction(sky, Add(moon.positionKm, moon.eclipseShiftKm)),
                      0.01)
              << PreciseMoonName(event.body.moon) << " " << EventContactName(event.contact) << " at "
              << SecondText(event.julianDateUt);
          if (event.contact == EventContact::Centre && edge == ShadowEdge::Umbra) {
            EXPECT_NEAR(event.sunlitFraction, 0.5, 0.01) << SecondText(event.julianDateUt);
          }
          ++fractions;
        }
      }
    }
  }
  RecordProperty("contacts", checked);
  RecordProperty("partial", partial);
  RecordProperty("fractions", fractions);
  EXPECT_GT(checked, 300);
  EXPECT_GT(partial, 1);
  for (int m = 0; m < preciseMoonCount; ++m) EXPECT_GT(perMoon[static_cast<std::size_t>(m)], 0) << m;
}

// The brute force's moment of a contact within the tolerance of `around`:
// where its test changes sign, bisected to a millisecond; NaN where it
// does not change sign there.
double BruteContact(const SkyEvent& event, double around, const std::optional<ObserverSite>& site) {
  double a = around - kToleranceSeconds * kSecondDays;
  double b = around + kToleranceSeconds * kSecondDays;
  double fa = ContactTest(event, ShadowEdge::Umbra, a, site);
  if ((fa < 0) == (ContactTest(event, ShadowEdge::Umbra, b, site) < 0)) return std::nan("");
  while (b - a > 1e-3 * kSecondDays) {
    const double middle = 0.5 * (a + b);
    const double f = ContactTest(event, ShadowEdge::Umbra, middle, site);
    if ((f < 0) == (fa < 0)) {
      a = middle;
      fa = f;
    } else {
      b = middle;
    }
  }
  return 0.5 * (a + b);
}

// How many contacts of each moon, kind and contact a search lists.
std::map<std::tuple<int, int, int>, int> ContactCounts(const std::vector<SkyEvent>& events) {
  std::map<std::tuple<int, int, int>, int> counts;
  for (const SkyEvent& e : events) ++counts[{e.body.moon, static_cast<int>(e.kind), static_cast<int>(e.contact)}];
  return counts;
}

// Seen from a site the lines of sight start up to 6,400 km off the Earth's
// centre, and a moon L km before or behind the globe moves on it by up to
// 6,400 km L / D, D Saturn's distance: some 0.1 s of Mimas's contacts,
// about a second of Titan's, several of Iapetus's. The search's contacts of
// the globe (and of the moons' shadows on the face seen) from a site far
// north and from one on the equator, each within the tolerance of the brute
// force from the same site; the shift the site makes (from the contact seen
// from the Earth's centre) as the brute force's own; the eclipses, which
// the site does not see differently, at the very same moments.
TEST(TrueGeometry, ContactsSeenFromASiteAsTheBruteForceSeesThem) {
  const ObserverSite sites[] = {{78.2, 15.6, 0}, {0.0, -78.5, 2850}};
  const Window windows[] = {
      {2444239.5 + 1 * 1279.3, 1},                 // 1983
      {2444239.5 + 7 * 1279.3, 1},                 // 2004
      {2444239.5 + 15 * 1279.3, 1},                // 2013
      {*GregorianJulianDate(2025, 9, 4, 6, 0), 1},  // Titan's partial transit
      {*GregorianJulianDate(2009, 2, 24, 6, 0), 1},  // Titan's shadow transit
      {*GregorianJulianDate(1980, 1, 26, 6, 0), 1},  // Hyperion's shadow and transit
      {*GregorianJulianDate(1980, 2, 26, 17, 0), 1},  // its occultation
      {*GregorianJulianDate(1993, 2, 11, 3, 0), 1},   // Iapetus's occultation
      {*GregorianJulianDate(1993, 3, 22, 0, 0), 1},   // its shadow and transit
      {*GregorianJulianDate(2026, 9, 9, 6, 0), 1},    // Dione's grazing transit, moved 3 s from 48 north
  };
  std::array<int, preciseMoonCount> perMoon{};
  std::array<double, preciseMoonCount> worstSeconds{}, worstShiftErrorSeconds{}, largestShiftSeconds{};
  int checked = 0, eclipses = 0;
  for (const Window& w : windows) {
    const std::vector<SkyEvent> fromCentre = Search(w.first, w.first + w.days, ShadowEdge::Umbra);
    for (const ObserverSite& site : sites) {
      const std::vector<SkyEvent> fromSite = Search(w.first, w.first + w.days, ShadowEdge::Umbra, site);
      // None lost and none doubled: as many of each moon, kind and contact
      // from the site as from the centre.
      EXPECT_EQ(ContactCounts(fromSite), ContactCounts(fromCentre)) << SecondText(w.first) << " from "
                                                                     << site.latitudeDeg;
      for (const SkyEvent& event : fromSite) {
        const auto same = std::find_if(fromCentre.begin(), fromCentre.end(), [&](const SkyEvent& c) {
          return c.body == event.body && c.kind == event.kind && c.contact == event.contact &&
                 std::fabs(c.julianDateUt - event.julianDateUt) < 2 * kToleranceSeconds * kSecondDays;
        });
        const std::string what = std::string(PreciseMoonName(event.body.moon)) + " " +
                                 std::string(EventKindName(event.kind)) + " " +
                                 std::string(EventContactName(event.contact)) + " at " +
                                 SecondText(event.julianDateUt) + " from " + std::to_string(site.latitudeDeg);
        if (PathOf(event.kind) == Path::Sun) {
          ASSERT_NE(same, fromCentre.end()) << what;
          EXPECT_EQ(same->julianDateUt, event.julianDateUt) << what;
          ++eclipses;
          continue;
        }
        const auto moon = static_cast<std::size_t>(event.body.moon);
        const double brute = BruteContact(event, event.julianDateUt, site);
        EXPECT_TRUE(std::isfinite(brute)) << "no contact within 5 s by the brute force: " << what;
        if (!std::isfinite(brute)) continue;
        ++checked;
        ++perMoon[moon];
        worstSeconds[moon] = std::max(worstSeconds[moon], std::fabs(event.julianDateUt - brute) / kSecondDays);
        // A grazing contact moves by more than the tolerance (Titan's
        // partial transit of 2025 by 11 s from 78 degrees north).
        if (same == fromCentre.end()) continue;
        const double bruteFromCentre = BruteContact(*same, same->julianDateUt, std::nullopt);
        if (!std::isfinite(bruteFromCentre)) continue;
        const double shiftSeconds = (event.julianDateUt - same->julianDateUt) / kSecondDays;
        const double bruteShiftSeconds = (brute - bruteFromCentre) / kSecondDays;
        EXPECT_NEAR(shiftSeconds, bruteShiftSeconds, 0.15) << what;
        worstShiftErrorSeconds[moon] =
            std::max(worstShiftErrorSeconds[moon], std::fabs(shiftSeconds - bruteShiftSeconds));
        largestShiftSeconds[moon] = std::max(largestShiftSeconds[moon], std::fabs(bruteShiftSeconds));
      }
    }
  }
  for (int m = 0; m < preciseMoonCount; ++m) {
    const auto moon = static_cast<std::size_t>(m);
    std::printf("%-9s %3d contacts, worst %.3f s from the brute force, site's shift %.3f s at most, off by %.3f s\n",
                std::string(PreciseMoonName(m)).c_str(), perMoon[moon], worstSeconds[moon], largestShiftSeconds[moon],
                worstShiftErrorSeconds[moon]);
    EXPECT_GT(perMoon[moon], 0) << m;
  }
  // The order the site moves the contacts by, as above: Mimas's a tenth of
  // a second, Titan's about a second.
  EXPECT_GT(largestShiftSeconds[0], 0.03);
  EXPECT_LT(largestShiftSeconds[0], 0.3);
  EXPECT_GT(largestShiftSeconds[5], 0.5);
  EXPECT_LT(largestShiftSeconds[5], 2.5);
  RecordProperty("contacts", checked);
  RecordProperty("eclipses", eclipses);
  EXPECT_GT(eclipses, 0);
}

// The light an eclipsed moon loses at the middle of its eclipse, against
// the Sun's disc sampled from points over the moon's: Titan's grazing
// eclipse of 2024-10-27 loses about a magnitude, Mimas's of 2027-01-01 is
// total.
TEST(TrueGeometry, MagnitudeLostAtTheMiddleOfAnEclipse) {
  struct Case {
    double first;
    int moon;
    bool total;
  };
  const Case cases[] = {{*GregorianJulianDate(2024, 10, 27, 20, 0), 5, false},
                        {*GregorianJulianDate(2027, 1, 1, 7, 0), 0, true}};
  for (const Case& c : cases) {
    double start = 0;
    const SkyEvent* end = nullptr;
    const std::vector<SkyEvent> events = Search(c.first, c.first + 0.2, ShadowEdge::Umbra);
    for (const SkyEvent& e : events) {
      if (e.body.moon != c.moon || e.contact != EventContact::Centre) continue;
      if (e.kind == EventKind::EclipseStart) start = e.julianDateUt;
      if (e.kind == EventKind::EclipseEnd) end = &e;
    }
    ASSERT_TRUE(start > 0 && end != nullptr) << c.moon;
    if (c.total) {
      EXPECT_TRUE(std::isinf(end->magnitudeLoss)) << end->magnitudeLoss;
      continue;
    }
    const Sky sky = SkyAt(0.5 * (start + end->julianDateUt));
    const PreciseMoon& moon = sky.e.moons[static_cast<std::size_t>(c.moon)];
    const Vector3 centre = Add(moon.positionKm, moon.eclipseShiftKm);
    const std::array<Vector3, 2> axes = Across(Sub(centre, sky.sunKm));
    const double radiusKm = preciseMoonRadiusKm[static_cast<std::size_t>(c.moon)];
    double sum = 0;
    int count = 0;
    for (int i = -4; i <= 4; ++i) {
      for (int j = -4; j <= 4; ++j) {
        const double x = i / 4.5, y = j / 4.5;
        if (x * x + y * y > 1) continue;
        sum += SampledSunlitFraction(sky, Add(centre, Add(Scale(axes[0], radiusKm * x), Scale(axes[1], radiusKm * y))));
        ++count;
      }
    }
    const double sampledLoss = -2.5 * std::log10(sum / count);
    EXPECT_GT(sampledLoss, 0.5);
    EXPECT_NEAR(end->magnitudeLoss, sampledLoss, 0.05);
  }
}

}  // namespace
}  // namespace talven
