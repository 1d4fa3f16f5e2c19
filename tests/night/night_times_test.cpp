// The night's times over many sites and dates: whatever the latitude and
// season, the moments that come come in their order, each crossing is at
// its altitude, and the window lies within the night and the limits.
// Their agreement with an independent program is tonight_vs_ephem.py's.
#include "night/night_times.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace talven {
namespace {

// Half a second of the Sun's or Saturn's altitude change, degrees: the
// roots are found to half a second.
constexpr double kAltitudeToleranceDeg = 0.01;

TEST(NightTimes, MomentsComeInOrderAtTheirAltitudesAndTheWindowWithinTheLimits) {
  const NightLimits limits;
  int nights = 0, windows = 0, polar = 0;
  for (double latitude = -80; latitude <= 80; latitude += 20) {
    for (const double longitude : {-150.0, 16.4}) {
      const ObserverSite site{latitude, longitude, 0};
      for (int month = 1; month <= 12; month += 1) {
        const std::optional<double> first = NightStartJulianDate(site, 2027, month, 21);
        ASSERT_TRUE(first);
        SiteSky sky(site);
        const NightTimes t = ComputeNightTimes(sky, site, *first, limits);
        const std::string where = std::to_string(latitude) + "," + std::to_string(longitude) + " month " +
                                  std::to_string(month);
        ++nights;
        EXPECT_NEAR(t.lastJulianDateUt - t.firstJulianDateUt, 1.0, 1e-9) << where;
        // Evening down through each altitude in turn, morning up in the
        // reverse order, all inside the night.
        std::vector<double> order;
        for (const std::optional<double>& moment :
             {t.sun.downJulianDateUt, t.civil.downJulianDateUt, t.nautical.downJulianDateUt,
              t.astronomical.downJulianDateUt, t.astronomical.upJulianDateUt, t.nautical.upJulianDateUt,
              t.civil.upJulianDateUt, t.sun.upJulianDateUt}) {
          if (moment) order.push_back(*moment);
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
          EXPECT_GE(order[i], t.firstJulianDateUt) << where;
          EXPECT_LE(order[i], t.lastJulianDateUt) << where;
          if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << where << " moment " << i;
          }
        }
        if (t.sun.crossing != Crossing::Crosses) ++polar;
        // Each twilight's moments at its depth.
        const std::pair<const SunCrossings*, double> depths[] = {
            {&t.civil, -civilTwilightDeg}, {&t.nautical, -nauticalTwilightDeg},
            {&t.astronomical, -astronomicalTwilightDeg}};
        for (const auto& [crossings, depth] : depths) {
          for (const std::optional<double>& moment : {crossings->downJulianDateUt, crossings->upJulianDateUt}) {
            if (moment) {
              EXPECT_NEAR(sky.PlacesAt(*moment).altitudes.sunDeg, depth, kAltitudeToleranceDeg) << where;
            }
          }
          // A twilight the Sun never reaches has no moments.
          if (crossings->crossing != Crossing::Crosses) {
            EXPECT_FALSE(crossings->downJulianDateUt) << where;
          }
        }
        for (const std::optional<double>& moment : {t.saturnRiseJulianDateUt, t.saturnSetJulianDateUt}) {
          if (moment) {
            EXPECT_NEAR(sky.PlacesAt(*moment).altitudes.saturnDeg, -horizonRefractionDeg, kAltitudeToleranceDeg)
                << where;
          }
        }
        EXPECT_EQ(t.saturnHorizon == Crossing::Crosses,
                  t.saturnRiseJulianDateUt.has_value() || t.saturnSetJulianDateUt.has_value())
            << where;
        if (t.windowStartJulianDateUt) {
          ++windows;
          ASSERT_TRUE(t.windowEndJulianDateUt);
          EXPECT_LT(*t.windowStartJulianDateUt, *t.windowEndJulianDateUt) << where;
          EXPECT_GE(*t.windowStartJulianDateUt, t.firstJulianDateUt) << where;
          EXPECT_LE(*t.windowEndJulianDateUt, t.lastJulianDateUt) << where;
          const SiteAltitudes middle =
              sky.AltitudesAt(0.5 * (*t.windowStartJulianDateUt + *t.windowEndJulianDateUt));
          EXPECT_GE(middle.saturnDeg, limits.minimumSaturnAltitudeDeg) << where;
          EXPECT_LE(middle.sunDeg, -limits.sunBelowDeg) << where;
        }
        EXPECT_EQ(t.moonAltitudeDeg.has_value(), t.darknessJulianDateUt.has_value()) << where;
        EXPECT_GE(t.moonIlluminatedFraction, 0) << where;
        EXPECT_LE(t.moonIlluminatedFraction, 1) << where;
      }
    }
  }
  // The table holds light nights, polar days and nights, and windows.
  EXPECT_EQ(nights, 9 * 2 * 12);
  EXPECT_GT(windows, 50);
  EXPECT_GT(polar, 10);
}

// The night under way at a moment is the evening's until the next noon of
// the site's mean time.
TEST(NightTimes, TheNightUnderWayIsTheEveningsUntilTheSitesNoon) {
  struct Case {
    double longitudeDeg;
    double julianDateUt;
    int day;
  };
  const double midnight = *NightStartJulianDate({0, 0, 0}, 2027, 1, 15) + 0.5;  // 16 January, 0 h UT
  const Case cases[] = {
      {0, midnight, 15},             // midnight at Greenwich: the 15th's night
      {0, midnight + 0.49, 15},      // 11:46
      {0, midnight + 0.51, 16},      // past noon: the 16th's
      {150, midnight + 0.05, 15},    // 11:12 mean time at 150 E
      {150, midnight + 0.1, 16},     // 12:24 there
      {150, midnight - 0.1, 15},     // 07:36 there
      {-150, midnight + 0.5, 15},    // 02:00 at 150 W
  };
  for (const Case& c : cases) {
    int year = 0, month = 0, day = 0;
    NightDateAt({0, c.longitudeDeg, 0}, c.julianDateUt, year, month, day);
    EXPECT_EQ(year, 2027);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, c.day) << c.longitudeDeg << " " << c.julianDateUt;
  }
  EXPECT_FALSE(NightStartJulianDate({0, 0, 0}, 2027, 2, 29));
}

}  // namespace
}  // namespace talven
