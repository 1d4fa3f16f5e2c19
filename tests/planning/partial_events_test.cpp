// Each contact of the disc listed once, and an event's rows the same
// whatever range of the search holds it: a day alone, from midnight or
// from any minute, gives the rows the year gives for that day, partial
// marks and all.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ephemeris/calendar.h"
#include "planning/precise_sky_source.h"
#include "planning/sky_events.h"

namespace talven {
namespace {

std::vector<SkyEvent> Search(double first, double last, ShadowEdge shadow) {
  EventQuery query;
  query.firstJulianDateUt = first;
  query.lastJulianDateUt = last;
  query.moons.fill(true);
  query.kinds.fill(true);
  query.contacts = ContactChoice::All;
  query.shadow = shadow;
  PreciseSky sky;
  return FindEvents(query, sky);
}

// An event as its row shows it: the minute, whose, which kind and
// contact, seen, and the partial mark with its share to the per mille.
std::string Row(const SkyEvent& e) {
  return MinuteText(e.julianDateUt) + " " + std::to_string(e.body.moon) + " " + std::string(EventKindName(e.kind)) +
         " " + std::string(EventContactName(e.contact)) + (e.seen ? " seen" : " hidden") +
         (e.partial ? " partial " + std::to_string(std::lround(e.crossingFraction * 1000)) : "");
}

TEST(PartialEvents, EachContactOnceAndTheSameRowsForADayAloneAsInsideAYear) {
  const double year = *GregorianJulianDate(1983, 1, 1, 0, 0);
  for (const ShadowEdge shadow : {ShadowEdge::Umbra, ShadowEdge::Penumbra}) {
    SCOPED_TRACE(shadow == ShadowEdge::Umbra ? "umbra" : "penumbra");
    const std::vector<SkyEvent> all = Search(year, year + 365, shadow);
    // The calendar's UID: one event of a kind and contact a minute.
    std::set<std::tuple<std::string, EventBody, EventKind, EventContact>> uids;
    int partials = 0;
    for (const SkyEvent& e : all) {
      EXPECT_TRUE(uids.insert({MinuteText(e.julianDateUt), e.body, e.kind, e.contact}).second) << "twice: " << Row(e);
      partials += e.partial ? 1 : 0;
    }
    EXPECT_GT(partials, 10);
    // Mimas's grazing occultation of 1983-08-23 and the whole transit of
    // the next day, which a partial event's mark once reached; then days
    // drawn at random, from midnight and from a minute drawn at random
    // (off the scan's steps, which a range's start once set).
    std::vector<double> days = {*GregorianJulianDate(1983, 8, 23, 0, 0), *GregorianJulianDate(1983, 8, 24, 0, 0)};
    std::mt19937 random(1983);
    for (int k = 0; k < 200; ++k) {
      const double day = year + std::uniform_int_distribution<int>(1, 363)(random);
      days.push_back(k % 2 == 0 ? day : day + std::uniform_int_distribution<int>(1, 1439)(random) / 1440.0);
    }
    for (const double day : days) {
      std::vector<std::string> inYear, alone;
      for (const SkyEvent& e : all) {
        if (e.julianDateUt >= day && e.julianDateUt <= day + 1) inYear.push_back(Row(e));
      }
      for (const SkyEvent& e : Search(day, day + 1, shadow)) alone.push_back(Row(e));
      EXPECT_EQ(alone, inYear) << "the day from " << MinuteText(day);
    }
  }
}

}  // namespace
}  // namespace talven
