// The night's plan: which contacts are in progress at a moment, and the
// site's limits joined to the events the search finds.
#include "night/night_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talven {
namespace {

constexpr double kStart = 2461406.5;  // 2027-01-01 00:00 UT
constexpr double kHourDays = 1.0 / 24;

SkyEvent At(double hours, int moon, EventKind kind, EventContact contact = EventContact::Centre) {
  SkyEvent event;
  event.julianDateUt = kStart + hours * kHourDays;
  event.body = moon == saturnItself ? EventBody::Saturn() : EventBody::Moon(moon);
  event.kind = kind;
  event.contact = contact;
  return event;
}

TEST(InProgress, EndsWhoseContactWasOnAtTheMoment) {
  using enum EventKind;
  using enum EventContact;
  struct Case {
    const char* what;
    std::vector<SkyEvent> events;
    double momentHours;
    std::vector<bool> expected;
  };
  const Case cases[] = {
      {"the first event an end: its start lies before the range", {At(1, 2, TransitEnd)}, 0, {true}},
      {"a start and its end both listed after the moment",
       {At(1, 2, ShadowStart), At(2, 2, ShadowEnd)}, 0, {false, false}},
      {"the moment between a listed start and its end",
       {At(1, 2, ShadowStart), At(2, 2, ShadowEnd)}, 1.5, {false, true}},
      {"the moment after the end", {At(1, 2, ShadowStart), At(2, 2, ShadowEnd)}, 2.5, {false, false}},
      {"an eclipse's end after another kind's start: its own start is not listed",
       {At(1, 3, OccultationStart), At(2, 3, EclipseEnd), At(3, 3, OccultationEnd)}, 0, {false, true, false}},
      {"another moon's start does not open this one's",
       {At(1, 4, TransitStart), At(2, 5, TransitEnd), At(3, 4, TransitEnd)}, 0, {false, true, false}},
      {"the disc's fourth contact closes its first, not the centre's",
       {At(1, 0, TransitStart, First), At(2, 0, TransitEnd, Fourth), At(3, 0, TransitEnd, Centre)},
       0, {false, false, true}},
      {"moments that are no contact are never in progress",
       {At(1, 6, ElongationEast), At(2, saturnItself, Opposition)}, 0, {false, false}},
      {"a contact closed twice: the second end's start lies before the range",
       {At(1, 1, EclipseStart), At(2, 1, EclipseEnd), At(30, 1, EclipseStart), At(31, 1, EclipseEnd)},
       1.5, {false, true, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InProgressFlags(c.events, kStart, kStart + c.momentHours * kHourDays), c.expected) << c.what;
  }
}

// A day of the precise model at a site: every event carries its altitudes,
// passes the limits exactly when Saturn is high, the Sun low and the moon
// seen, and the visible listing is that subset in the same order.
TEST(PlanNight, LimitsAtASiteAndTheVisibleSubset) {
  NightQuery query;
  query.events.moons.fill(true);
  query.events.kinds.fill(true);
  query.events.firstJulianDateUt = kStart;
  query.events.lastJulianDateUt = kStart + 2;
  query.site = ObserverSite{48.2, 16.4};
  const std::vector<PlannedEvent> all = PlanNight(query);
  ASSERT_GT(all.size(), 10u);
  std::vector<double> expectedVisible;
  for (const PlannedEvent& event : all) {
    ASSERT_TRUE(event.altitudes);
    const bool passes = event.altitudes->saturnDeg >= minimumSaturnAltitudeDeg &&
                        event.altitudes->sunDeg <= maximumSunAltitudeDeg && event.event.seen;
    EXPECT_EQ(event.passesLimits, passes) << event.event.julianDateUt;
    EXPECT_EQ(event.moonName.empty(), event.event.body.IsSaturn());
    if (passes) expectedVisible.push_back(event.event.julianDateUt);
  }
  ASSERT_FALSE(expectedVisible.empty());
  ASSERT_LT(expectedVisible.size(), all.size());
  query.visibleOnly = true;
  std::vector<double> visible;
  for (const PlannedEvent& event : PlanNight(query)) visible.push_back(event.event.julianDateUt);
  EXPECT_EQ(visible, expectedVisible);

  // Without a site nothing passes and nothing has altitudes.
  query.visibleOnly = false;
  query.site.reset();
  for (const PlannedEvent& event : PlanNight(query)) {
    EXPECT_FALSE(event.altitudes);
    EXPECT_FALSE(event.passesLimits);
  }
}

// The page's list: marks from the plan, one column before the table, the
// rows otherwise those of the plain text.
TEST(PlanNight, ThePagesMarksLeadTheRowsOfTheText) {
  NightQuery query;
  query.events.moons.fill(true);
  query.events.kinds.fill(true);
  // 2027-01-01 17:00: Tethys is behind the globe and in its shadow, out of both
  // by 17:57.
  query.events.firstJulianDateUt = kStart + 17 * kHourDays;
  query.events.lastJulianDateUt = query.events.firstJulianDateUt + 1;
  std::vector<EventLine> lines;
  for (const PlannedEvent& event : PlanNight(query)) lines.push_back(EventLineOf(event));
  ASSERT_FALSE(lines.empty());
  EventTableOptions plain;
  EventTableOptions marked = plain;
  marked.progressMarks = true;
  const std::string text = FormatEventText(lines, plain);
  const std::string withMarks = FormatEventText(lines, marked);
  std::string unmarked;
  int stars = 0;
  for (std::size_t at = 0; at < withMarks.size();) {
    const std::size_t end = withMarks.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    stars += withMarks[at] == '*';
    unmarked.append(withMarks, at + 1, end - at);
    at = end + 1;
  }
  EXPECT_EQ(unmarked, text);
  EXPECT_GE(stars, 1);
  EXPECT_TRUE(lines.front().inProgress) << "the first event, Tethys's eclipse end, closes a contact that is on";
}

}  // namespace
}  // namespace talven
