#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {
namespace {

double DistanceKm(const Vector3& a, const Vector3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2])) *
         kmPerAU;
}

// 1000 January 1 and 3000 January 1, TT.
constexpr double year1000JulianDate = 2086307.5;
constexpr double year3000JulianDate = 2816787.5;
// The fitted granules against their theories, with the tables' lengths and
// terms: VSOP87's Earth comes within 2.8 m (eraEpv00's within 0.8 m, its
// few-day terms leave that whatever the fit), the Sun and Saturn within
// 0.5 m; the theories themselves are off by kilometres.
constexpr double fitToleranceKm = 0.005;
// Velocities: against the theories' differences over a day (Saturn, and the
// Earth outside eraEpv00's span), which are themselves good to some mm/s.
constexpr double velocityToleranceKmPerDay = 0.01 * 86400 / 1000;

TEST(PlanetSegments, FittedGranulesMatchTheTheoriesAtRandomMomentsFrom1000To3000) {
  PlanetSegments planets;
  std::mt19937_64 random(20261224);
  std::uniform_real_distribution<double> moment(year1000JulianDate, year3000JulianDate);
  double worstEarthKm = 0, worstSunKm = 0, worstSaturnKm = 0;
  for (int i = 0; i < 300; ++i) {
    const double jd = moment(random);
    const std::string where = "JD " + std::to_string(jd);
    const EarthPlace fitted = planets.Earth(jd);
    const EarthPlace theory = EarthFromTheory(jd);
    worstEarthKm = std::max(worstEarthKm, DistanceKm(fitted.heliocentricAU, theory.heliocentricAU));
    worstSunKm = std::max(worstSunKm, DistanceKm(fitted.sunBarycentricAU, theory.sunBarycentricAU));
    EXPECT_LT(DistanceKm(fitted.barycentricVelocityAUPerDay, theory.barycentricVelocityAUPerDay),
              velocityToleranceKmPerDay)
        << where;
    Vector3 velocity, theoryVelocity;
    const Vector3 saturn = planets.Saturn(jd, velocity);
    worstSaturnKm = std::max(worstSaturnKm, DistanceKm(saturn, SaturnFromTheory(jd)));
    SaturnAt(jd, theoryVelocity);
    EXPECT_LT(DistanceKm(velocity, theoryVelocity), velocityToleranceKmPerDay) << where;
  }
  EXPECT_LT(worstEarthKm, fitToleranceKm);
  EXPECT_LT(worstSunKm, fitToleranceKm);
  EXPECT_LT(worstSaturnKm, fitToleranceKm);
  // Saturn's places come from its tables within 1900 to 2100 and are never
  // fitted there; some of the random moments fall there.
  EXPECT_GT(planets.FittedGranules(), 0);
}

TEST(PlanetSegments, NoGranuleIsFittedAcrossTheChangeOfTheEarthsTheory) {
  // Just either side of the ends of eraEpv00's span, where the theories
  // differ by some 20 km: each side's granule follows its own theory.
  PlanetSegments planets;
  for (const double end : {erfaEarthFromJulianDate, erfaEarthUntilJulianDate}) {
    for (const double offsetDays : {-40.0, -3.0, -1e-3, 0.0, 1e-3, 3.0, 40.0}) {
      const double jd = end + offsetDays;
      EXPECT_LT(DistanceKm(planets.Earth(jd).heliocentricAU, EarthHeliocentricFromTheory(jd)), fitToleranceKm)
          << "JD " << jd;
    }
  }
}

TEST(PlanetSegments, InsideTheTablesTheyAreReadAsTheyAreAndNothingIsFitted) {
  PlanetSegments planets;
  for (double jd = 2415030.5; jd < 2488430.5; jd += 997.3) {
    EXPECT_EQ(planets.Earth(jd).heliocentricAU, EarthAt(jd).heliocentricAU);
    Vector3 velocity, tableVelocity;
    EXPECT_EQ(planets.Saturn(jd, velocity), SaturnAt(jd, tableVelocity));
    EXPECT_EQ(velocity, tableVelocity);
  }
  EXPECT_EQ(planets.FittedGranules(), 0);
}

TEST(PlanetSegments, AGranuleIsFittedOnceAndKept) {
  PlanetSegments planets;
  const double start = 2396758.5;  // 1850 March 1
  // A week at one-minute steps, back and forth: the Earth's one or two
  // granules of 16 days, the Sun's and Saturn's one of 64.
  for (int pass = 0; pass < 2; ++pass) {
    for (int minute = 0; minute < 7 * 1440; minute += 7) {
      const double jd = start + (pass == 0 ? minute : 7 * 1440 - minute) / 1440.0;
      planets.Earth(jd);
      planets.Saturn(jd);
    }
  }
  EXPECT_LE(planets.FittedGranules(), 4);
  EXPECT_GE(planets.FittedGranules(), 3);
}

TEST(PlanetSegments, OneMomentAloneCallsTheTheories) {
  PlanetSegments theories(OutsideTables::CallTheories);
  const double jd = 2396758.5;
  EXPECT_EQ(theories.Earth(jd).heliocentricAU, EarthFromTheory(jd).heliocentricAU);
  EXPECT_EQ(theories.Saturn(jd), SaturnFromTheory(jd));
  EXPECT_EQ(theories.FittedGranules(), 0);
}

TEST(PlanetSegments, AMomentThatIsNoNumberFitsNothing) {
  PlanetSegments planets;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(planets.Saturn(nan)[0]));
  planets.Earth(nan);
  planets.Earth(1e300);
  EXPECT_EQ(planets.FittedGranules(), 0);
}

TEST(PlanetSegments, ViewsOnSeveralThreadsShareOneFitOfEachGranule) {
  // Four threads read 1870 to 1899 and a year of 2900 through views of one
  // store, each from another moment on: every place is the one a lone
  // object gives, and each granule is fitted once, in the store. Before
  // 1900 the Earth's granule numbers (16 days) and the Sun's and Saturn's
  // (64 days) run over the same numbers, so a body read from another's
  // granules shows.
  PlanetStore store;
  PlanetSegments lone;
  std::vector<double> moments;
  constexpr double year1870JulianDate = 2404063.5, year1900JulianDate = 2415020.5;
  for (double jd = year1870JulianDate; jd < year1900JulianDate; jd += 1.9) moments.push_back(jd);
  for (int day = 0; day < 366; ++day) moments.push_back(2780322.5 + day + day / 367.0);
  struct Seen {
    std::vector<Vector3> earth, sun, saturn, saturnVelocity;
  };
  const auto Read = [&](PlanetSegments& planets, std::size_t first, Seen& seen) {
    for (std::size_t k = 0; k < moments.size(); ++k) {
      const double jd = moments[(first + k) % moments.size()];
      const EarthPlace earth = planets.Earth(jd);
      Vector3 velocity;
      seen.earth.push_back(earth.heliocentricAU);
      seen.sun.push_back(earth.sunBarycentricAU);
      seen.saturn.push_back(planets.Saturn(jd, velocity));
      seen.saturnVelocity.push_back(velocity);
    }
  };
  Seen expected;
  Read(lone, 0, expected);
  std::vector<Seen> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&, t] {
      PlanetSegments view(store);
      Read(view, t * 97, seen[t]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < seen.size(); ++t) {
    bool same = true;
    for (std::size_t k = 0; k < moments.size(); ++k) {
      const std::size_t i = (t * 97 + k) % moments.size();
      same = same && seen[t].earth[k] == expected.earth[i] && seen[t].sun[k] == expected.sun[i] &&
             seen[t].saturn[k] == expected.saturn[i] && seen[t].saturnVelocity[k] == expected.saturnVelocity[i];
    }
    EXPECT_TRUE(same) << "thread " << t;
  }
  EXPECT_GT(lone.FittedGranules(), 60);
  EXPECT_EQ(store.FittedGranules(), lone.FittedGranules());
}

TEST(PlanetSegments, FittedAheadARunFindsEveryGranuleItNeeds) {
  // The granules fitted ahead for a run of moments are all its series
  // reads: a week at 1-minute steps in 1850 and in 2900, three years at
  // 1-day steps in 1655; with `stop` set nothing is fitted.
  struct Run {
    double firstJulianDateUt;
    double stepDays;
    std::int64_t count;
  };
  for (const Run& run : {Run{2396758.5, 1.0 / 1440, 7 * 1440}, Run{2780322.5, 1.0 / 1440, 7 * 1440},
                         Run{2325440.5, 1.0, 3 * 365}}) {
    PlanetStore store;
    const auto ttOf = [&](std::int64_t k) {
      const double ut = run.firstJulianDateUt + static_cast<double>(k) * run.stepDays;
      return ut + DeltaTSeconds(ut) / 86400.0;
    };
    // A series reads the planets up to a window past its last moment.
    const std::int64_t read = run.count + PreciseEphemerisSeries::WindowSteps(run.stepDays);
    const auto never = [] { return false; };
    store.FitAhead(PlanetStore::Body::EarthAndSun, read, run.stepDays, ttOf, never);
    store.FitAhead(PlanetStore::Body::Saturn, read, run.stepDays, ttOf, never);
    const long long ahead = store.FittedGranules();
    PlanetSegments view(store);
    PreciseEphemerisSeries series(run.firstJulianDateUt, run.stepDays, view);
    for (std::int64_t k = 0; k < run.count; ++k) series.Next();
    EXPECT_GT(ahead, 2) << run.firstJulianDateUt;
    EXPECT_EQ(store.FittedGranules(), ahead) << run.firstJulianDateUt;
  }
  PlanetStore store;
  const auto daily = [](std::int64_t k) { return 2396758.5 + static_cast<double>(k); };
  store.FitAhead(PlanetStore::Body::Saturn, 1000, 1.0, daily, [] { return true; });
  EXPECT_EQ(store.FittedGranules(), 0);
}

}  // namespace
}  // namespace talven
