// The event search on made-up skies whose events are known in closed form:
// a moon on a circular orbit seen along a fixed line, the Sun a little to
// one side, so that every contact, elongation and conjunction has its
// moment from the orbit's angle.
#include "planning/sky_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "planning/event_search.h"

namespace talven {
namespace {

constexpr double kSecondDays = 1.0 / 86400.0;
constexpr double kEpoch = 2461406.5;  // 2027-01-01 00:00 UT
constexpr double kPi = std::numbers::pi;
// The stretch of the pole axis that makes the oblate globe a sphere.
constexpr double kStretch = saturnEquatorialRadiusKm / saturnPolarRadiusKm;

// One moon (Mimas's slot) on a circle of orbitRadii, turning from angle 0
// (straight behind Saturn) at kEpoch; the orbit is tipped by inclinationRad
// about the east axis, so that its nearest and farthest points lie above
// the equator. The Earth looks along +x, the Sun along +x turned by
// sunAngleRad about the pole (+z). The Earth's ring tilt swings with a
// period of 100 days, crossing zero at the epoch and every 50 days after.
class CircularSky final : public SkySource {
 public:
  CircularSky(double orbitRadii, double periodDays, double inclinationRad, double sunAngleRad)
      : radiusKm_(orbitRadii * saturnEquatorialRadiusKm),
        rate_(2 * kPi / periodDays),
        inclination_(inclinationRad),
        sunAngle_(sunAngleRad) {}

  PreciseEphemeris At(double julianDateUt) override {
    ++evaluations;
    PreciseEphemeris e;
    e.julianDateUt = julianDateUt;
    e.julianDateTt = julianDateUt + 69.184 * kSecondDays;
    e.earthToSaturn = {1, 0, 0};
    e.sunToSaturn = {std::cos(sunAngle_), std::sin(sunAngle_), 0};
    e.pole = {0, 0, 1};
    e.ringTiltEarthDeg = 5 * std::sin(2 * kPi * (julianDateUt - kEpoch) / 100);
    e.ringTiltSunDeg = 3;
    const double theta = rate_ * (julianDateUt - kEpoch);
    const double ci = std::cos(inclination_), si = std::sin(inclination_);
    const double c = std::cos(theta), s = std::sin(theta);
    e.moons[0].positionKm = {radiusKm_ * c * ci, radiusKm_ * s, radiusKm_ * c * si};
    e.moons[0].velocityKmPerDay = {-radiusKm_ * rate_ * s * ci, radiusKm_ * rate_ * c, -radiusKm_ * rate_ * s * si};
    return e;
  }
  void StartSeries(double first, double step) override {
    next_ = first;
    step_ = step;
  }
  const PreciseEphemeris& Next() override {
    current_ = At(next_);
    scannedTo = next_;
    next_ += step_;
    return current_;
  }

  // The moment the moon's angle reaches theta during turn `turn`.
  double When(double theta, int turn) const { return kEpoch + (theta + 2 * kPi * turn) / rate_; }

  long long evaluations = 0;
  // The last moment of the scan's series.
  double scannedTo = 0;

 private:
  double radiusKm_, rate_, inclination_, sunAngle_;
  double next_ = 0, step_ = 0;
  PreciseEphemeris current_;
};

EventQuery AllOf(double first, double last) {
  EventQuery query;
  query.firstJulianDateUt = first;
  query.lastJulianDateUt = last;
  query.moons[0] = true;
  query.kinds.fill(true);
  query.kinds[static_cast<int>(EventKind::Opposition)] = false;
  query.kinds[static_cast<int>(EventKind::SolarConjunction)] = false;
  return query;
}

const SkyEvent* Find(const std::vector<SkyEvent>& events, EventKind kind, double near) {
  for (const SkyEvent& e : events) {
    if (e.kind == kind && std::fabs(e.julianDateUt - near) < 0.1) return &e;
  }
  return nullptr;
}

TEST(FindEvents, ContactsElongationsAndConjunctionsOfACircularOrbitToTheSecond) {
  // Radius 3, period 2 days, in the equator plane; the Sun 0.1 rad to one
  // side, less than the globe's half width seen from the moon (asin 1/3),
  // so that the eclipse overlaps the occultation.
  CircularSky sky(3, 2, 0, 0.1);
  const double a = std::asin(1.0 / 3);
  const double phi = 0.1;
  // Turn 1 only: the range starts at the beginning of turn 1 minus a little.
  const double first = sky.When(-kPi / 4, 1);
  const double last = sky.When(7 * kPi / 4, 1);
  const std::vector<SkyEvent> events = FindEvents(AllOf(first, last), sky);

  // The shadow leaves the globe where the Sun's rays graze it, on the
  // globe's far side seen from the Earth: it leaves the face the Earth sees
  // earlier, at the Earth's limb point (0, -1), where the sunlight through
  // the moon at distance lambda meets it.
  const double lambda = -std::sin(phi) + std::sqrt(std::sin(phi) * std::sin(phi) + 9 - 1);
  const double shadowLeavesFace =
      std::atan2(-1 - lambda * std::sin(phi), -lambda * std::cos(phi)) + 2 * kPi;
  ASSERT_LT(shadowLeavesFace, kPi + phi + a);
  struct Expected {
    EventKind kind;
    double theta;
    bool seen;
  };
  // The Earth looks along +x: the moon is behind Saturn at angle 0 and in
  // front at pi.
  const Expected expected[] = {
      {EventKind::OccultationStart, -a, true},       // not yet in the shadow
      {EventKind::EclipseStart, phi - a, false},     // behind the globe already
      {EventKind::ConjunctionSuperior, 0, false},    // hidden
      {EventKind::OccultationEnd, a, false},         // still in the shadow
      {EventKind::EclipseEnd, phi + a, true},        // out from behind by then
      {EventKind::ElongationEast, kPi / 2, true},
      {EventKind::TransitStart, kPi - a, true},
      {EventKind::ShadowStart, kPi + phi - a, true},
      {EventKind::ConjunctionInferior, kPi, true},
      {EventKind::TransitEnd, kPi + a, true},
      {EventKind::ShadowEnd, shadowLeavesFace, true},
      {EventKind::ElongationWest, 3 * kPi / 2, true},
  };
  std::size_t moonEvents = 0;
  for (const SkyEvent& e : events) moonEvents += e.body.moon == 0 ? 1 : 0;
  EXPECT_EQ(moonEvents, std::size(expected));
  for (const Expected& x : expected) {
    const double t = sky.When(x.theta, 1);
    const SkyEvent* found = Find(events, x.kind, t);
    ASSERT_NE(found, nullptr) << EventKindName(x.kind);
    EXPECT_NEAR(found->julianDateUt, t, 1 * kSecondDays) << EventKindName(x.kind);
    EXPECT_EQ(found->seen, x.seen) << EventKindName(x.kind);
    EXPECT_EQ(found->body, EventBody::Moon(0));
  }
  for (std::size_t i = 1; i < events.size(); ++i) {
    EXPECT_LE(events[i - 1].julianDateUt, events[i].julianDateUt);
  }
}

TEST(FindEvents, AGrazingTransitShorterThanTheScanStepIsFound) {
  // Tipped so that the nearest point passes 0.9999 radii from the centre in
  // the stretched frame: a transit of about two minutes, inside one step.
  const double radius = 3;
  const double s = 0.9999 / (radius * kStretch);
  CircularSky sky(radius, 0.942, std::asin(s), 0);
  const double ks2 = kStretch * kStretch * s * s;
  const double delta = std::asin(std::sqrt((1 / (radius * radius) - ks2) / (1 - ks2)));
  EventQuery query = AllOf(sky.When(kPi / 2, 0), sky.When(3 * kPi / 2, 0));
  query.kinds.fill(false);
  query.kinds[static_cast<int>(EventKind::TransitStart)] = true;
  query.kinds[static_cast<int>(EventKind::TransitEnd)] = true;
  const std::vector<SkyEvent> events = FindEvents(query, sky);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_LT((sky.When(kPi + delta, 0) - sky.When(kPi - delta, 0)), scanStepDays);
  EXPECT_EQ(events[0].kind, EventKind::TransitStart);
  EXPECT_NEAR(events[0].julianDateUt, sky.When(kPi - delta, 0), 1 * kSecondDays);
  EXPECT_EQ(events[1].kind, EventKind::TransitEnd);
  EXPECT_NEAR(events[1].julianDateUt, sky.When(kPi + delta, 0), 1 * kSecondDays);
}

TEST(FindEvents, APathThatMissesTheGlobeHasNoContact) {
  // Passing 1.001 radii from the centre: close, but outside.
  const double radius = 3;
  CircularSky sky(radius, 0.942, std::asin(1.001 / (radius * kStretch)), 0);
  EventQuery query = AllOf(kEpoch, kEpoch + 3);
  query.kinds.fill(false);
  for (EventKind k : {EventKind::TransitStart, EventKind::TransitEnd, EventKind::OccultationStart,
                      EventKind::OccultationEnd}) {
    query.kinds[static_cast<int>(k)] = true;
  }
  EXPECT_TRUE(FindEvents(query, sky).empty());
}

TEST(FindEvents, RingPlaneCrossingsAndTheRangeAndKindFilters) {
  CircularSky sky(3, 2, 0, 0.1);
  EventQuery query = AllOf(kEpoch + 1, kEpoch + 120);
  query.moons[0] = false;  // Saturn's own events only
  const std::vector<SkyEvent> events = FindEvents(query, sky);
  ASSERT_EQ(events.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].kind, EventKind::EarthRingCrossing);
    EXPECT_TRUE(events[i].body.IsSaturn());
    EXPECT_NEAR(events[i].julianDateUt, kEpoch + 50 * (i + 1), 1 * kSecondDays);
  }
  // Only the kinds asked for, only inside the range.
  query.moons[0] = true;
  query.kinds.fill(false);
  query.kinds[static_cast<int>(EventKind::ElongationWest)] = true;
  query.firstJulianDateUt = sky.When(0, 3);
  query.lastJulianDateUt = sky.When(0, 6);
  const std::vector<SkyEvent> west = FindEvents(query, sky);
  ASSERT_EQ(west.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(west[i].julianDateUt, sky.When(3 * kPi / 2, 3 + i), 1 * kSecondDays);
}

TEST(FindEvents, EachEventIsHandedOnInOrderSoonAfterTheScanPassesIt) {
  // Two moon events an hour and ring-plane crossings every 50 days, over
  // 120 days: handed on in order, each within two days of scanning (the
  // Saturn scan's step and a step to spare), so that a long range holds
  // no more than that, and none lost against the list collected whole.
  CircularSky sky(3, 2, 0, 0.1);
  const EventQuery query = AllOf(kEpoch + 1, kEpoch + 120);
  std::vector<SkyEvent> streamed;
  double latestDays = 0;
  FindEvents(query, sky, [&](const SkyEvent& event) {
    latestDays = std::max(latestDays, sky.scannedTo - event.julianDateUt);
    if (!streamed.empty()) {
      const SkyEvent& before = streamed.back();
      EXPECT_TRUE(std::tie(before.julianDateUt, before.body.moon, before.kind) <
                  std::tie(event.julianDateUt, event.body.moon, event.kind))
          << "event " << streamed.size();
    }
    streamed.push_back(event);
  });
  EXPECT_LT(latestDays, 2.0);
  const std::vector<SkyEvent> whole = FindEvents(query, sky);
  ASSERT_EQ(streamed.size(), whole.size());
  EXPECT_GT(whole.size(), 200u);
  int crossings = 0;
  for (const SkyEvent& e : streamed) crossings += e.kind == EventKind::EarthRingCrossing;
  EXPECT_EQ(crossings, 2);
}

TEST(EventSearch, RootAndMinimumOfKnownFunctions) {
  struct Case {
    double (*f)(double);
    double a, b, root;
  };
  const Case roots[] = {
      {[](double t) { return t - 0.3; }, 0, 1, 0.3},
      {[](double t) { return std::cos(t); }, 1, 2, kPi / 2},
      {[](double t) { return std::pow(t - 0.7, 3); }, 0, 1, 0.7},  // flat at the root
      {[](double t) { return std::exp(t) - 2; }, -5, 5, std::log(2.0)},
  };
  for (const Case& c : roots) {
    int calls = 0;
    const auto counted = [&](double t) { ++calls; return c.f(t); };
    EXPECT_NEAR(FindRoot(counted, c.a, c.f(c.a), c.b, c.f(c.b), 1e-9), c.root, 1e-6) << c.root;
    EXPECT_LT(calls, 100);
  }
  const auto [at, least] = FindMinimum([](double t) { return (t - 0.25) * (t - 0.25) + 1; }, 0, 1, 1e-9);
  // A minimum is placed only to the square root of the values' precision.
  EXPECT_NEAR(at, 0.25, 1e-7);
  EXPECT_NEAR(least, 1, 1e-12);
  // A minimum at an end of the bracket is that end.
  EXPECT_NEAR(FindMinimum([](double t) { return t; }, 2, 3, 1e-9).first, 2, 1e-8);
}

}  // namespace
}  // namespace talven
