// The disc's four contacts, partial events, the penumbra and the ring-plane
// crossings on the precise model: against published figures, and against
// a brute-force search of the model's own positions second by second, in
// which the moon's disc is a dense ring of points each put to the globe's
// point test.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ephemeris/precise/globe.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/vectors.h"
#include "ephemeris/calendar.h"
#include "planning/event_search.h"
#include "planning/precise_sky_source.h"
#include "planning/sky_events.h"

namespace talven {
namespace {

constexpr double kSecondDays = 1.0 / 86400.0;
constexpr double kMinuteDays = 1.0 / 1440.0;
constexpr int kTethys = 2;
constexpr int kRhea = 4;
constexpr int kTitan = 5;

double Ut(int year, int month, int day, int hour, int minute) {
  return *GregorianJulianDate(year, month, day, hour, minute);
}

std::vector<SkyEvent> Search(int moon, double first, double last, ContactChoice contacts, ShadowEdge shadow) {
  EventQuery query;
  query.firstJulianDateUt = first;
  query.lastJulianDateUt = last;
  query.moons[moon] = true;
  query.kinds.fill(true);
  query.contacts = contacts;
  query.shadow = shadow;
  PreciseSky sky;
  return FindEvents(query, sky);
}

enum class Path { Earth, Sun, Shadow };

bool OfTest(EventKind kind, Path test) {
  switch (test) {
    case Path::Earth:
      return kind == EventKind::TransitStart || kind == EventKind::TransitEnd ||
             kind == EventKind::OccultationStart || kind == EventKind::OccultationEnd;
    case Path::Sun: return kind == EventKind::EclipseStart || kind == EventKind::EclipseEnd;
    case Path::Shadow: return kind == EventKind::ShadowStart || kind == EventKind::ShadowEnd;
  }
  return false;
}

std::vector<const SkyEvent*> Contacts(const std::vector<SkyEvent>& events, Path test) {
  std::vector<const SkyEvent*> found;
  for (const SkyEvent& e : events) {
    if (OfTest(e.kind, test) && e.contact != EventContact::Centre) found.push_back(&e);
  }
  return found;
}

// The brute force: at each second, the moon's disc as 360 points round its
// rim (across the line of sight, or across the sunlight) and the globe's
// point clearance of each; the disc touches while one is inside, lies
// wholly inside while all are. Returns the contacts as the moments half way
// between the seconds at which either changes.
struct Flip {
  double julianDateUt;
  EventContact contact;
};

std::vector<Flip> BruteForce(int moon, Path test, ShadowEdge shadow, double first, double last) {
  constexpr int kRim = 360;
  std::vector<Flip> flips;
  std::optional<bool> touching, inside;
  for (double t = first; t <= last; t += kSecondDays) {
    const PreciseEphemeris e = ComputePreciseEphemeris(t);
    const PreciseMoon& m = e.moons[moon];
    const GlobeView globe(e.earthToSaturn, e.sunToSaturn, e.pole, e.earthSaturnDistanceAU * kmPerAU,
                          e.sunSaturnDistanceAU * kmPerAU);
    const Vector3 axis = test == Path::Earth ? e.earthToSaturn : e.sunToSaturn;
    // Any two axes across it will do; these are not the search's.
    const Vector3 a = Unit(Cross(axis, Vector3{1, 0, 0}));
    const Vector3 b = Cross(axis, a);
    const Vector3 shift = test == Path::Earth ? m.seenShiftKm : test == Path::Sun ? m.eclipseShiftKm : m.shadowShiftKm;
    const Vector3 centre = Add(m.positionKm, shift);
    int in = 0;
    for (int k = 0; k < kRim; ++k) {
      const double angle = 2 * std::numbers::pi * k / kRim;
      const double r = preciseMoonRadiusKm[moon];
      const Vector3 p = Add(centre, Add(Scale(a, r * std::cos(angle)), Scale(b, r * std::sin(angle))));
      const GlobeClearance g = globe.Measure({p, p, p});
      double clearance = test == Path::Earth ? g.earthClearanceRadii : test == Path::Sun ? g.sunClearanceRadii
                                                                                          : g.shadowClearanceRadii;
      if (test == Path::Sun && shadow == ShadowEdge::Penumbra) {
        clearance = globe.PenumbraClearanceRadii(p, SunRadiusRad(e));
      }
      // The Sun's clearance times eclipses only beyond the centre.
      if (test == Path::Sun && g.beyondFromSunRadii <= 0) clearance = 1;
      in += clearance < 0 ? 1 : 0;
    }
    const bool nowTouching = in > 0;
    const bool nowInside = in == kRim;
    const double between = t - 0.5 * kSecondDays;
    if (touching && *touching != nowTouching) {
      flips.push_back({between, nowTouching ? EventContact::First : EventContact::Fourth});
    }
    if (inside && *inside != nowInside) flips.push_back({between, nowInside ? EventContact::Second : EventContact::Third});
    touching = nowTouching;
    inside = nowInside;
  }
  return flips;
}

TEST(DiscContacts, EachContactWithinFiveSecondsOfABruteForceSearchOfTheModel) {
  struct Case {
    const char* what;
    int moon;
    Path test;
    ShadowEdge shadow;
    double first, last;
    std::size_t contacts;
  };
  const Case cases[] = {
      {"Titan's shadow 2024-11-20", kTitan, Path::Shadow, ShadowEdge::Umbra, Ut(2024, 11, 20, 19, 20),
       Ut(2024, 11, 20, 23, 10), 4},
      {"Titan's shadow 2009-02-24", kTitan, Path::Shadow, ShadowEdge::Umbra, Ut(2009, 2, 24, 10, 20),
       Ut(2009, 2, 24, 13, 50), 4},
      {"Titan's transit 2009-02-24", kTitan, Path::Earth, ShadowEdge::Umbra, Ut(2009, 2, 24, 11, 0),
       Ut(2009, 2, 24, 15, 50), 4},
      {"Tethys's transit 2025-09-04", kTethys, Path::Earth, ShadowEdge::Umbra, Ut(2025, 9, 4, 8, 20),
       Ut(2025, 9, 4, 11, 35), 4},
      {"Rhea's occultation 2025-03-01", kRhea, Path::Earth, ShadowEdge::Umbra, Ut(2025, 3, 1, 4, 50),
       Ut(2025, 3, 1, 8, 55), 4},
      {"Rhea's eclipse in the penumbra 2025-03-01", kRhea, Path::Sun, ShadowEdge::Penumbra, Ut(2025, 3, 1, 5, 5),
       Ut(2025, 3, 1, 9, 15), 4},
      {"Titan's grazing eclipse in the penumbra 2024-10-27", kTitan, Path::Sun, ShadowEdge::Penumbra,
       Ut(2024, 10, 27, 20, 40), Ut(2024, 10, 27, 23, 30), 2},
      {"Titan's partial transit 2025-09-04", kTitan, Path::Earth, ShadowEdge::Umbra, Ut(2025, 9, 4, 8, 20),
       Ut(2025, 9, 4, 9, 50), 2},
  };
  for (const Case& c : cases) {
    const std::vector<SkyEvent> events = Search(c.moon, c.first, c.last, ContactChoice::Disc, c.shadow);
    const std::vector<const SkyEvent*> found = Contacts(events, c.test);
    const std::vector<Flip> expected = BruteForce(c.moon, c.test, c.shadow, c.first, c.last);
    ASSERT_EQ(expected.size(), c.contacts) << c.what << ": the brute force";
    ASSERT_EQ(found.size(), expected.size()) << c.what;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i]->contact, expected[i].contact) << c.what << " #" << i;
      EXPECT_NEAR((found[i]->julianDateUt - expected[i].julianDateUt) / kSecondDays, 0, 5)
          << c.what << ": " << EventContactName(found[i]->contact) << " at " << MinuteText(found[i]->julianDateUt);
    }
  }
}

// IMCCE's prediction of Titan's shadow transit of 2024-11-20 (phenomena of
// Saturn's satellites): the shadow first touches the disc at 19:38 UT; the
// model's own positions start its egress at about 22:06. The shadow is the
// cone of rays from the Sun's centre: against parallel sunlight the centre
// comes on 14 s later and leaves 37 s earlier, the disc wholly on at 20:22
// rather than 20:21.
TEST(DiscContacts, TitansShadowTransitOf2024November20) {
  const std::vector<SkyEvent> events =
      Search(kTitan, Ut(2024, 11, 20, 18, 0), Ut(2024, 11, 21, 0, 0), ContactChoice::All, ShadowEdge::Umbra);
  std::vector<std::string> listed;
  for (const SkyEvent* e : Contacts(events, Path::Shadow)) listed.push_back(MinuteText(e->julianDateUt));
  EXPECT_EQ(listed, (std::vector<std::string>{"2024-11-20 19:38", "2024-11-20 20:22", "2024-11-20 22:06",
                                              "2024-11-20 22:49"}));
  std::vector<std::string> centre;
  for (const SkyEvent& e : events) {
    if (OfTest(e.kind, Path::Shadow) && e.contact == EventContact::Centre) centre.push_back(MinuteText(e.julianDateUt));
  }
  EXPECT_EQ(centre, (std::vector<std::string>{"2024-11-20 19:57", "2024-11-20 22:30"}));
}

// Titan's shadow of 2009-02-24 as the almanac's page has it, its centre
// on the disc at 10:53 UT (to the minute): the centre's contact falls in
// that minute, the disc's come about it in order.
TEST(DiscContacts, TitansShadowOf2009February24) {
  const std::vector<SkyEvent> events =
      Search(kTitan, Ut(2009, 2, 24, 9, 0), Ut(2009, 2, 24, 15, 0), ContactChoice::All, ShadowEdge::Umbra);
  std::vector<EventContact> order;
  for (const SkyEvent& e : events) {
    if (!OfTest(e.kind, Path::Shadow)) continue;
    order.push_back(e.contact);
    if (e.kind == EventKind::ShadowStart && e.contact == EventContact::Centre) {
      EXPECT_EQ(SecondText(e.julianDateUt).substr(0, 16), "2009-02-24 10:53");
    }
  }
  EXPECT_EQ(order, (std::vector<EventContact>{EventContact::First, EventContact::Centre, EventContact::Second,
                                               EventContact::Third, EventContact::Centre, EventContact::Fourth}));
}

// Events whose centre never crosses: Titan's partial transit of 2025-09-04
// (published about 08:53 to 09:26) and its grazing shadow of 2024-11-04,
// whose centre misses the globe by 56 km, so that (2574.7 - 56) / 5149.4 of
// the shadow's diameter crosses. Each is its first and fourth contacts,
// marked partial, with no centre contact between.
TEST(DiscContacts, PartialTransitAndGrazingShadowAreListed) {
  struct Case {
    const char* what;
    Path test;
    double first, last;
    double firstContact, fourthContact, minutes;
    double fraction, fractionTolerance;
  };
  const Case cases[] = {
      {"transit 2025-09-04", Path::Earth, Ut(2025, 9, 4, 7, 0), Ut(2025, 9, 4, 11, 0), Ut(2025, 9, 4, 8, 53),
       Ut(2025, 9, 4, 9, 26), 12, 0.08, 0.08},
      {"shadow 2024-11-04", Path::Shadow, Ut(2024, 11, 4, 18, 0), Ut(2024, 11, 5, 2, 0), 0, 0, 0,
       (2574.7 - 56) / 5149.4, 0.02},
  };
  for (const Case& c : cases) {
    const std::vector<SkyEvent> events = Search(kTitan, c.first, c.last, ContactChoice::All, ShadowEdge::Umbra);
    const std::vector<const SkyEvent*> found = Contacts(events, c.test);
    ASSERT_EQ(found.size(), 2u) << c.what;
    EXPECT_EQ(found[0]->contact, EventContact::First) << c.what;
    EXPECT_EQ(found[1]->contact, EventContact::Fourth) << c.what;
    for (const SkyEvent* e : found) {
      EXPECT_TRUE(e->partial) << c.what;
      EXPECT_NEAR(e->crossingFraction, c.fraction, c.fractionTolerance) << c.what;
    }
    if (c.minutes > 0) {
      EXPECT_NEAR((found[0]->julianDateUt - c.firstContact) / kMinuteDays, 0, c.minutes) << c.what;
      EXPECT_NEAR((found[1]->julianDateUt - c.fourthContact) / kMinuteDays, 0, c.minutes) << c.what;
    }
    for (const SkyEvent& e : events) {
      EXPECT_FALSE(OfTest(e.kind, c.test) && e.contact == EventContact::Centre) << c.what;
    }
    // The centre's listing, as it always was, has neither.
    EXPECT_TRUE(Contacts(Search(kTitan, c.first, c.last, ContactChoice::Centre, ShadowEdge::Umbra), c.test).empty());
  }
}

// Handed on as they are found over a month of every moon, each event comes
// in order, contacts included: a partial event's first contact is held
// until its closest approach has marked it, so that Titan's partial
// transit of 2025-09-04 and its grazing shadow of 2024-11-04 come out as a
// search of those hours alone finds them.
TEST(DiscContacts, StreamedInOrderWithPartialsMarked) {
  const struct {
    double first, last, eventFirst, eventLast;
  } cases[] = {{Ut(2025, 8, 20, 0, 0), Ut(2025, 9, 20, 0, 0), Ut(2025, 9, 4, 7, 0), Ut(2025, 9, 4, 11, 0)},
               {Ut(2024, 10, 20, 0, 0), Ut(2024, 11, 20, 0, 0), Ut(2024, 11, 4, 18, 0), Ut(2024, 11, 5, 2, 0)}};
  for (const auto& c : cases) {
    EventQuery query;
    query.firstJulianDateUt = c.first;
    query.lastJulianDateUt = c.last;
    query.moons.fill(true);
    // The moons' kinds alone: Saturn's own scan, a day a step, would hold
    // every event back longer than any partial event lasts.
    for (int k = 0; k < static_cast<int>(EventKind::Opposition); ++k) query.kinds[static_cast<std::size_t>(k)] = true;
    query.contacts = ContactChoice::All;
    query.shadow = ShadowEdge::Umbra;
    PreciseSky sky;
    std::vector<SkyEvent> streamed;
    FindEvents(query, sky, [&](const SkyEvent& event) {
      if (!streamed.empty()) {
        const SkyEvent& b = streamed.back();
        EXPECT_TRUE(std::tie(b.julianDateUt, b.body.moon, b.kind, b.contact) <
                    std::tie(event.julianDateUt, event.body.moon, event.kind, event.contact))
            << "event " << streamed.size();
      }
      streamed.push_back(event);
    });
    std::vector<SkyEvent> titan;
    for (const SkyEvent& e : streamed) {
      if (e.body.moon == kTitan && e.julianDateUt >= c.eventFirst && e.julianDateUt <= c.eventLast) titan.push_back(e);
    }
    const std::vector<SkyEvent> alone =
        Search(kTitan, c.eventFirst, c.eventLast, ContactChoice::All, ShadowEdge::Umbra);
    ASSERT_EQ(titan.size(), alone.size());
    int partials = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
      EXPECT_EQ(titan[i].kind, alone[i].kind) << i;
      EXPECT_EQ(titan[i].contact, alone[i].contact) << i;
      EXPECT_EQ(titan[i].partial, alone[i].partial) << i;
      EXPECT_NEAR(titan[i].julianDateUt, alone[i].julianDateUt, kSecondDays) << i;
      partials += titan[i].partial;
    }
    EXPECT_EQ(partials, 2);
  }
}

// The model's flags of a partial event, which the screens draw by, hold
// from its first to its fourth contact and not outside them.
TEST(DiscContacts, TheModelsPartialFlagsHoldFromTheFirstToTheFourthContact) {
  struct Case {
    const char* what;
    Path test;
    double first, last;
    bool PreciseMoon::*flag;
  };
  const Case cases[] = {
      {"transit 2025-09-04", Path::Earth, Ut(2025, 9, 4, 7, 0), Ut(2025, 9, 4, 11, 0), &PreciseMoon::partlyTransiting},
      {"shadow 2024-11-04", Path::Shadow, Ut(2024, 11, 4, 18, 0), Ut(2024, 11, 5, 2, 0),
       &PreciseMoon::shadowPartlyOnGlobe},
  };
  constexpr double kMargin = 30 * kSecondDays;
  for (const Case& c : cases) {
    const std::vector<SkyEvent> events = Search(kTitan, c.first, c.last, ContactChoice::Disc, ShadowEdge::Umbra);
    const std::vector<const SkyEvent*> found = Contacts(events, c.test);
    ASSERT_EQ(found.size(), 2u) << c.what;
    const auto flagAt = [&](double t) { return ComputePreciseEphemeris(t).moons[kTitan].*c.flag; };
    EXPECT_FALSE(flagAt(found[0]->julianDateUt - kMargin)) << c.what;
    EXPECT_TRUE(flagAt(found[0]->julianDateUt + kMargin)) << c.what;
    EXPECT_TRUE(flagAt(0.5 * (found[0]->julianDateUt + found[1]->julianDateUt))) << c.what;
    EXPECT_TRUE(flagAt(found[1]->julianDateUt - kMargin)) << c.what;
    EXPECT_FALSE(flagAt(found[1]->julianDateUt + kMargin)) << c.what;
  }
}

// IMCCE's grazing eclipse of Titan of 2024-10-27 starts at 20:51 UT. The
// model, with the cloud tops' radii and no atmosphere, has the disc touch
// the penumbra at 21:01 (21:02 with the Sun's disc round where the stretch
// of the globe makes it an ellipse) and the sharp shadow at 21:07: the
// penumbra brings it 5 minutes closer, and what is left (10 minutes) is
// more than the penumbra can give. At the sharp edge, the cone of rays from
// the Sun's centre, the centre sees half the Sun.
TEST(DiscContacts, TitansGrazingEclipseOf2024October27InThePenumbra) {
  const double first = Ut(2024, 10, 27, 20, 0);
  const double last = Ut(2024, 10, 28, 0, 0);
  const auto start = [&](ShadowEdge edge, EventContact contact) -> std::optional<SkyEvent> {
    for (const SkyEvent& e : Search(kTitan, first, last, ContactChoice::All, edge)) {
      if (e.kind == EventKind::EclipseStart && e.contact == contact) return e;
    }
    return std::nullopt;
  };
  const auto penumbra = start(ShadowEdge::Penumbra, EventContact::First);
  const auto sharp = start(ShadowEdge::Umbra, EventContact::First);
  const auto centre = start(ShadowEdge::Umbra, EventContact::Centre);
  ASSERT_TRUE(penumbra && sharp && centre);
  EXPECT_EQ(MinuteText(penumbra->julianDateUt), "2024-10-27 21:01");
  EXPECT_EQ(MinuteText(sharp->julianDateUt), "2024-10-27 21:07");
  EXPECT_LT(penumbra->julianDateUt, sharp->julianDateUt);
  EXPECT_NEAR(penumbra->sunlitFraction, 1, 1e-3);
  EXPECT_NEAR(centre->sunlitFraction, 0.5, 0.01);
}

// The sunlit fraction of points on a line out of the globe's shadow: none
// in the umbra, all outside the penumbra, and falling steadily between.
TEST(DiscContacts, SunlitFractionRunsFromUmbraToFullSunlight) {
  const GlobeView globe({1, 0, 0}, {1, 0, 0}, {0, 0, 1});
  constexpr double kBeyondKm = 1.2e6;  // Titan's distance
  constexpr double kSunRad = 4.85e-4;  // the Sun from Saturn
  const double widthKm = kBeyondKm * kSunRad;
  double previous = -1;
  for (double offKm = saturnEquatorialRadiusKm - 1.5 * widthKm; offKm <= saturnEquatorialRadiusKm + 1.5 * widthKm;
       offKm += widthKm / 8) {
    const double f = globe.SunlitFraction({kBeyondKm, offKm, 0}, kSunRad);
    if (offKm < saturnEquatorialRadiusKm - widthKm) {
      EXPECT_EQ(f, 0) << offKm;
    }
    if (offKm > saturnEquatorialRadiusKm + widthKm) {
      EXPECT_EQ(f, 1) << offKm;
    }
    EXPECT_GE(f, previous) << offKm;
    previous = f;
  }
  EXPECT_NEAR(globe.SunlitFraction({kBeyondKm, saturnEquatorialRadiusKm, 0}, kSunRad), 0.5, 0.01);
}

// The ring-plane crossings with the aberration of Saturn's own motion and
// the IAU pole. The Earth's of 1995-08-10: 20:36 UT (the rings archive's
// table, with its own pole, has about 20:53; without the aberration the
// program had 19:54). The Sun's of 2025-05-06: about 15:32. The aberration
// moves the Sun's crossing later by the light time from the Sun: the rings
// are seen edge-on from the Sun's place when the light left it.
TEST(RingPlaneCrossings, WithSaturnsAberration) {
  const auto crossing = [](EventKind kind, double first, double last) -> double {
    EventQuery query;
    query.firstJulianDateUt = first;
    query.lastJulianDateUt = last;
    query.kinds[static_cast<int>(kind)] = true;
    PreciseSky sky;
    const std::vector<SkyEvent> events = FindEvents(query, sky);
    return events.size() == 1 ? events[0].julianDateUt : 0;
  };
  EXPECT_EQ(MinuteText(crossing(EventKind::EarthRingCrossing, Ut(1995, 8, 1, 0, 0), Ut(1995, 8, 20, 0, 0))),
            "1995-08-10 20:36");
  const double sun = crossing(EventKind::SunRingCrossing, Ut(2025, 4, 20, 0, 0), Ut(2025, 5, 20, 0, 0));
  EXPECT_NEAR((sun - Ut(2025, 5, 6, 15, 32)) / kMinuteDays, 0, 3) << MinuteText(sun);
  // Without the aberration: the root of the model's tilt.
  PreciseSky sky;
  const double geometric =
      FindRoot([&](double t) { return sky.At(t).ringTiltSunDeg; }, sun - 0.5, sky.At(sun - 0.5).ringTiltSunDeg,
               sun + 0.5, sky.At(sun + 0.5).ringTiltSunDeg);
  const double lightMinutes = sky.At(sun).sunSaturnDistanceAU * 499.004784 / 60;
  EXPECT_NEAR((sun - geometric) / kMinuteDays, lightMinutes, 2) << lightMinutes;
}

}  // namespace
}  // namespace talven
