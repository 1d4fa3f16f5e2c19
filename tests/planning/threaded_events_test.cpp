// The search on several threads lists the very rows of one search of the
// whole range: two months of the 2009 equinox (the mutual events at their
// busiest) cut into pieces of one to four weeks, one end a minute into a
// mutual event, with the centre's contacts and with all of them against
// the penumbra. The records must be the same to the last bit: each piece's
// scan reads the whole range's series from the start of one of its
// windows.
#include "planning/threaded_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "planning/precise_sky_source.h"

namespace talven {
namespace {

TEST(ThreadedEvents, PiecesOnThreadsListTheRowsOfOneSearch) {
  for (const ContactChoice contacts : {ContactChoice::Centre, ContactChoice::All}) {
    EventQuery query;
    query.firstJulianDateUt = 2455040.5 + 0.3;  // 2009 July 28, 07:12 UT
    query.lastJulianDateUt = query.firstJulianDateUt + 61;
    query.moons.fill(true);
    query.kinds.fill(true);
    query.contacts = contacts;
    query.shadow = contacts == ContactChoice::All ? ShadowEdge::Penumbra : ShadowEdge::Umbra;
    PreciseSky sky;
    const std::vector<SkyEvent> one = FindEvents(query, sky);
    // The pieces' ends a minute after the first contact of the longest
    // mutual event that starts in the range's second to fourth week: its
    // first row in one piece, the rest in the next, the maximum and the
    // shares of its rows from the pass as a whole.
    double longest = 0, cut = 0;
    for (const SkyEvent& e : one) {
      const double days = e.mutualLastJulianDateUt - e.mutualFirstJulianDateUt;
      const double after = e.mutualFirstJulianDateUt - query.firstJulianDateUt;
      if (IsMutualKind(e.kind) && after > 7 && after < 28 && days > longest && std::isfinite(days)) {
        longest = days;
        cut = after + 1.0 / 1440;
      }
    }
    ASSERT_GT(longest, 0) << "no mutual event";
    // Also the program's pieces, short ones first (two days, doubling to a
    // week here).
    for (const auto& [pieceDays, firstPieceDays] : {std::pair{cut, cut}, std::pair{7.0, eventFirstPieceDays}}) {
      std::vector<SkyEvent> threaded;
      ASSERT_TRUE(FindEventsOnThreads(
          query, 4, [] { return std::make_unique<PreciseSky>(); },
          [&](const SkyEvent& e) {
            threaded.push_back(e);
            return true;
          },
          pieceDays, firstPieceDays));
      ASSERT_EQ(threaded.size(), one.size());
      int mutual = 0;
      for (std::size_t i = 0; i < one.size(); ++i) {
        const SkyEvent& a = one[i];
        const SkyEvent& b = threaded[i];
        EXPECT_TRUE(a.julianDateUt == b.julianDateUt && a.body == b.body && a.kind == b.kind &&
                    a.contact == b.contact && a.seen == b.seen && a.partial == b.partial &&
                    a.crossingFraction == b.crossingFraction && a.sunlitFraction == b.sunlitFraction &&
                    a.mutualShare == b.mutualShare && a.magnitudeDrop == b.magnitudeDrop &&
                    a.mutualType == b.mutualType)
            << "row " << i << ": " << EventKindName(a.kind) << " at JD " << a.julianDateUt << " against "
            << EventKindName(b.kind) << " at JD " << b.julianDateUt;
        if (IsMutualKind(a.kind)) ++mutual;
      }
      EXPECT_GT(mutual, 30);
    }
  }
}

}  // namespace
}  // namespace talven
