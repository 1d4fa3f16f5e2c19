// The event search against the precise model's own flags: a minute before
// and a minute after every contact the search lists in a month, the flag of
// that moon for that contact has changed the way the contact says. Both
// read the globe's clearances (globe.h); this pins that the search's roots,
// found on a series of moments and between them, are where the single
// moments' flags change.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ephemeris/precise/precise_ephemeris.h"
#include "planning/precise_sky_source.h"
#include "planning/sky_events.h"

namespace talven {
namespace {

constexpr double kMinuteDays = 1.0 / 1440.0;

struct Contact {
  EventKind start, end;
  bool PreciseMoon::*flag;
};
constexpr Contact kContacts[] = {
    {EventKind::TransitStart, EventKind::TransitEnd, &PreciseMoon::transiting},
    {EventKind::ShadowStart, EventKind::ShadowEnd, &PreciseMoon::shadowOnGlobe},
    {EventKind::OccultationStart, EventKind::OccultationEnd, &PreciseMoon::occulted},
    {EventKind::EclipseStart, EventKind::EclipseEnd, &PreciseMoon::eclipsed},
};

TEST(ContactsAndFlags, TheModelsFlagChangesAtEveryContactOfAMonth) {
  // September 2025, the month of opposition with the rings nearly edge-on:
  // some 650 contacts of every kind, of every moon from Mimas to Hyperion.
  EventQuery query;
  query.firstJulianDateUt = 2460919.5;
  query.lastJulianDateUt = query.firstJulianDateUt + 30;
  query.moons.fill(true);
  for (const Contact& c : kContacts) {
    query.kinds[static_cast<int>(c.start)] = true;
    query.kinds[static_cast<int>(c.end)] = true;
  }
  PreciseSky sky;
  const std::vector<SkyEvent> events = FindEvents(query, sky);

  std::array<int, eventKindCount> counts{};
  std::array<bool, preciseMoonCount> moonsSeen{};
  for (const SkyEvent& event : events) {
    moonsSeen[event.body.moon] = true;
    const auto it = std::find_if(std::begin(kContacts), std::end(kContacts), [&](const Contact& c) {
      return event.kind == c.start || event.kind == c.end;
    });
    ASSERT_NE(it, std::end(kContacts)) << EventKindName(event.kind);
    ++counts[static_cast<int>(event.kind)];
    SCOPED_TRACE(std::string(EventKindName(event.kind)) + " of " + std::string(PreciseMoonName(event.body.moon)) +
                 " at JD " + std::to_string(event.julianDateUt));
    const bool start = event.kind == it->start;
    const PreciseEphemeris before = ComputePreciseEphemeris(event.julianDateUt - kMinuteDays);
    const PreciseEphemeris after = ComputePreciseEphemeris(event.julianDateUt + kMinuteDays);
    EXPECT_EQ(before.moons[event.body.moon].*(it->flag), !start);
    EXPECT_EQ(after.moons[event.body.moon].*(it->flag), start);
  }
  // Every kind was there to be checked, and the slow moons too, whose
  // flags change least in a minute.
  for (const Contact& c : kContacts) {
    EXPECT_GT(counts[static_cast<int>(c.start)], 5) << EventKindName(c.start);
    EXPECT_GT(counts[static_cast<int>(c.end)], 5) << EventKindName(c.end);
  }
  EXPECT_EQ(std::count(moonsSeen.begin(), moonsSeen.end(), true), 7);  // all but Iapetus
}

}  // namespace
}  // namespace talven
