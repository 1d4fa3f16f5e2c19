#include "ephemeris/precise/series_ahead.h"

#include <gtest/gtest.h>

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {
namespace {

// The fields that every step of the computation reaches, compared exactly:
// the records a thread computed ahead are the series' own.
bool Same(const PreciseEphemeris& a, const PreciseEphemeris& b) {
  if (a.julianDateUt != b.julianDateUt || a.rightAscensionDeg != b.rightAscensionDeg ||
      a.ringTiltEarthDeg != b.ringTiltEarthDeg) {
    return false;
  }
  for (std::size_t m = 0; m < a.moons.size(); ++m) {
    const PreciseMoon& x = a.moons[m];
    const PreciseMoon& y = b.moons[m];
    if (x.eastRadii != y.eastRadii || x.northRadii != y.northRadii || x.towardEarthRadii != y.towardEarthRadii ||
        x.transiting != y.transiting || x.occulted != y.occulted || x.eclipsed != y.eclipsed ||
        x.shadowOnGlobe != y.shadowOnGlobe) {
      return false;
    }
  }
  return true;
}

TEST(PreciseEphemerisAhead, TheSameRecordsInTheSameOrderAsTheSeries) {
  // Across the leap second of 2016 December 31, a count that leaves the
  // last block part full, and a range of a single step.
  struct Range {
    double firstJulianDateUt;
    double stepDays;
    std::int64_t count;
  };
  for (const Range& r : {Range{2457753.5 - 0.5, 1.0 / 1440, 1000}, Range{2461398.5, 1.0 / 24, 2}}) {
    PreciseEphemerisSeries series(r.firstJulianDateUt, r.stepDays);
    PreciseEphemerisAhead ahead(r.firstJulianDateUt, r.stepDays, r.count);
    for (std::int64_t k = 0; k < r.count; ++k) {
      ASSERT_TRUE(Same(ahead.Next(), series.Next())) << "moment " << k;
    }
  }
}

TEST(PreciseEphemerisAhead, LeftBeforeItsEndItStopsComputing) {
  // A writer whose output failed stops reading a year of moments after a
  // few blocks; the object ends there rather than computing the rest.
  PreciseEphemerisAhead ahead(2461398.5, 1.0 / 1440, 525600);
  for (int k = 0; k < 300; ++k) ahead.Next();
  EXPECT_DOUBLE_EQ(ahead.Next().julianDateUt, 2461398.5 + 300.0 / 1440);
}

}  // namespace
}  // namespace talven
