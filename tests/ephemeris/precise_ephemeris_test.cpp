#include "ephemeris/precise/precise_ephemeris.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ephemeris/precise/precise_geometry.h"
#include "ephemeris/precise/tass17.h"
#include "ephemeris/precise/vectors.h"

namespace talven {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

// TASS 1.7 at the dates of IMCCE's example run: Saturn-centred positions on
// the J2000 ecliptic, AU, as carried in the test suites of independent
// implementations (12 decimals, so good to 5e-13 AU).
struct CheckValue {
  int moon;
  double julianDateTdb;
  double x, y, z;
};
constexpr CheckValue kCheckValues[] = {
    {0, 2421677.4, -0.001198576888, -0.000209825461, 0.000186837157},
    {1, 2406147.5, -0.000317458744, 0.001387123315, -0.000695569370},
    {2, 2409977.4, 0.001169171755, -0.001455040893, 0.000629464516},
    {3, 2406477.5, -0.001139424157, 0.002032365984, -0.000955456204},
    {4, 2405824.5, 0.000255016488, -0.003124357779, 0.001600422912},
    {5, 2440512.6, -0.008312968003, 0.000590507681, 0.000496831020},
    {6, 2406327.6, 0.010080312859, -0.003940249379, 0.001120175589},
    {7, 2406216.6, 0.002447343471, 0.022675031476, -0.006665246397},
};

std::array<tass17::MoonState, 8> TassAt(double julianDateTdb) {
  tass17::Phases phases;
  tass17::ComputePhases(julianDateTdb, phases);
  return tass17::MoonStates(julianDateTdb, phases);
}

TEST(Tass17, ReproducesImccesCheckPositionsOfEveryMoon) {
  for (const CheckValue& c : kCheckValues) {
    const Vector3 r = TassAt(c.julianDateTdb)[c.moon].positionAU;
    EXPECT_NEAR(r[0], c.x, 1e-11) << PreciseMoonName(c.moon);
    EXPECT_NEAR(r[1], c.y, 1e-11) << PreciseMoonName(c.moon);
    EXPECT_NEAR(r[2], c.z, 1e-11) << PreciseMoonName(c.moon);
  }
}

TEST(Tass17, ReproducesImccesCheckVelocitiesOfMimasAndTitan) {
  // AU per Julian year, 9 decimals.
  struct Velocity {
    int moon;
    double julianDateTdb, vx, vy, vz;
  };
  const Velocity velocities[] = {{0, 2421677.4, 0.723936877, -2.640848972, 1.326181365},
                                 {5, 2440512.6, -0.019590068, -1.020463815, 0.529324054}};
  for (const Velocity& c : velocities) {
    const Vector3 v = Scale(TassAt(c.julianDateTdb)[c.moon].velocityAUPerDay, 365.25);
    EXPECT_NEAR(v[0], c.vx, 1e-9) << PreciseMoonName(c.moon);
    EXPECT_NEAR(v[1], c.vy, 1e-9) << PreciseMoonName(c.moon);
    EXPECT_NEAR(v[2], c.vz, 1e-9) << PreciseMoonName(c.moon);
  }
}

TEST(Tass17, SemiMajorAxesComeFromKeplersThirdLaw) {
  // The theory's own scale: Mimas near 186 000 km, Iapetus near 3 562 000 km.
  const auto states = TassAt(2451545.0);
  EXPECT_NEAR(states[0].elements.semiMajorAxisAU * kmPerAU, 186000, 1000);
  EXPECT_NEAR(states[7].elements.semiMajorAxisAU * kmPerAU, 3562000, 5000);
}

TEST(PreciseEphemeris, DeltaTAtAFewYears) {
  struct Case {
    const char* when;
    double julianDateUt;
    double expectedSeconds;
    double tolerance;
  };
  const Case cases[] = {
      // 32.184 s + TAI - UTC from the leap-second table.
      {"2026-12-24", 2461398.5, 69.184, 1e-9},
      {"2000-01-01", 2451544.5, 64.184, 1e-9},
      {"1980-01-01", 2444239.5, 51.184, 1e-9},
      // 1965-01-01, the drifting offset of those years: 3.5401300 s.
      {"1965-01-01", 2438761.5, 35.72413, 1e-6},
      // Beyond the table the last value is kept.
      {"2500-06-01", 2634318.5, 69.184, 1e-9},
      // Espenak and Meeus; the observed values (Stephenson and Morrison)
      // are 29.15 s in 1950, -2.72 s in 1900, 7.1 s in 1850.
      {"1950-01-01", 2433282.5, 29.1, 0.1},
      {"1900-01-01", 2415020.5, -2.72, 0.1},
      {"1850-01-01", 2396758.5, 7.1, 0.2},
      // And about 5710 s in the year 500.
      {"500-07-01", 1903862.5, 5710, 20},
  };
  for (const Case& c : cases) EXPECT_NEAR(DeltaTSeconds(c.julianDateUt), c.expectedSeconds, c.tolerance) << c.when;
}

TEST(PreciseEphemeris, DeltaTPiecesJoinWithinAFewTenthsOfASecond) {
  // Across every join of the polynomials, -500 to 1941, and the start of
  // the table in 1960.
  for (double jd : {1538438.5, 1903681.5, 2305447.5, 2341972.5, 2378496.5, 2400410.5, 2415020.5, 2422324.5,
                    2429995.5, 2436934.5}) {
    const double before = DeltaTSeconds(jd - 20);
    const double after = DeltaTSeconds(jd + 20);
    EXPECT_NEAR(before, after, 0.6 + 1e-4 * std::fabs(before)) << jd;
  }
}

TEST(PreciseEphemeris, AMomentThatIsNoNumberGivesNoNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(DeltaTSeconds(nan)));
  EXPECT_TRUE(std::isnan(DeltaTSeconds(std::numeric_limits<double>::infinity())));
  const PreciseEphemeris e = ComputePreciseEphemeris(nan);
  EXPECT_TRUE(std::isnan(e.rightAscensionDeg));
  EXPECT_TRUE(std::isnan(e.moons[0].eastRadii));
  EXPECT_TRUE(PreciseAccuracyUnknown(nan));
  // A series with a step of no length, or none at all, still gives moments.
  for (double step : {0.0, 1e-300, nan}) {
    PreciseEphemerisSeries series(2461398.5, step);
    EXPECT_EQ(series.Next().julianDateUt, 2461398.5) << step;
  }
}

TEST(PreciseEphemeris, AccuracyIsKnownFrom1900To2100) {
  EXPECT_TRUE(PreciseAccuracyUnknown(2415020.5 - 1e-3));   // 1899-12-31 23:58
  EXPECT_FALSE(PreciseAccuracyUnknown(2415020.5));         // 1900-01-01
  EXPECT_FALSE(PreciseAccuracyUnknown(2488434.5 - 1e-3));  // 2100-12-31 23:58
  EXPECT_TRUE(PreciseAccuracyUnknown(2488434.5));          // 2101-01-01
}

TEST(SaturnPole, IauDirectionAndItsPositionAngle) {
  const Vector3 pole = SaturnPoleAt(2451545.0);
  const double alpha0 = 40.589 * kDeg, delta0 = 83.537 * kDeg;
  EXPECT_NEAR(pole[0], std::cos(delta0) * std::cos(alpha0), 1e-15);
  EXPECT_NEAR(pole[1], std::cos(delta0) * std::sin(alpha0), 1e-15);
  EXPECT_NEAR(pole[2], std::sin(delta0), 1e-15);
  // A century later the pole has moved by its rates, -0.036 and -0.004 deg.
  const Vector3 later = SaturnPoleAt(2451545.0 + 36525);
  EXPECT_NEAR(std::asin(later[2]) / kDeg, 83.533, 1e-9);
  EXPECT_NEAR(std::atan2(later[1], later[0]) / kDeg, 40.553, 1e-9);

  // Seen at right ascension 0, declination 0: north is +z, east +y.
  const Vector3 at{1, 0, 0};
  EXPECT_NEAR(PositionAngleDeg({0, 0, 1}, at), 0, 1e-12);
  EXPECT_NEAR(PositionAngleDeg({0, 1, 0}, at), 90, 1e-12);
  EXPECT_NEAR(PositionAngleDeg({0, 0, -1}, at), 180, 1e-12);
  EXPECT_NEAR(PositionAngleDeg({0, -1, 0}, at), 270, 1e-12);
  // Saturn's pole against the spherical-trigonometry formula, at a few
  // places on the sky.
  for (double alphaDeg : {10.0, 100.0, 200.0, 300.0}) {
    for (double deltaDeg : {-20.0, 0.0, 22.0}) {
      const double a = alphaDeg * kDeg, d = deltaDeg * kDeg;
      const Vector3 u{std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
      double expected = std::atan2(std::cos(delta0) * std::sin(alpha0 - a),
                                   std::sin(delta0) * std::cos(d) - std::cos(delta0) * std::sin(d) * std::cos(alpha0 - a)) /
                        kDeg;
      if (expected < 0) expected += 360;
      EXPECT_NEAR(PositionAngleDeg(pole, u), expected, 1e-9) << alphaDeg << " " << deltaDeg;
    }
  }
}

TEST(PreciseEphemeris, RingTiltsKeepTheCompactModelsSign) {
  // The south face of the rings was turned to the Earth in 2003 (B = -26.7
  // deg), the north face in 2017 (B = +27.0 deg); the program's sign is
  // the opposite of B.
  const PreciseEphemeris e2003 = ComputePreciseEphemeris(2452640.5);  // 2003-01-01
  const PreciseEphemeris e2017 = ComputePreciseEphemeris(2457930.5);  // 2017-06-15
  EXPECT_NEAR(e2003.ringTiltEarthDeg, 26.7, 0.5);
  EXPECT_GT(e2003.ringTiltSunDeg, 25);
  EXPECT_NEAR(e2017.ringTiltEarthDeg, -27.0, 0.5);
  EXPECT_LT(e2017.ringTiltSunDeg, -25);
}

TEST(PreciseEphemeris, OrbitPointAtTheMoonsOwnLongitudeIsWhereTheMoonIs) {
  const PreciseEphemeris e = ComputePreciseEphemeris(2461398.625);
  const double lightDaysPerKm = 499.004783836 / 86400 / kmPerAU;
  for (int m = 0; m < preciseMoonCount; ++m) {
    const PreciseMoon& moon = e.moons[m];
    const Vector3 p = OrbitPointKm(moon, moon.meanLongitudeRad);
    // The moon's position carries its own light time beyond Saturn's
    // centre on top.
    const Vector3 seen = Sub(p, Scale(moon.velocityKmPerDay, Dot(p, e.earthToSaturn) * lightDaysPerKm));
    EXPECT_LT(Norm(Sub(seen, moon.positionKm)), 0.001) << PreciseMoonName(m);
    // Half a turn on, the other side of the orbit, about 2a away.
    const double across = Norm(Sub(OrbitPointKm(moon, moon.meanLongitudeRad + kPi), p));
    EXPECT_NEAR(across / (2 * moon.semiMajorAxisKm), 1, 0.2) << PreciseMoonName(m);
  }
}

void ExpectSameMoment(const PreciseEphemeris& series, const PreciseEphemeris& alone, const std::string& where) {
  ASSERT_EQ(series.julianDateUt, alone.julianDateUt) << where;
  EXPECT_EQ(series.deltaTSeconds, alone.deltaTSeconds) << where;
  EXPECT_NEAR(series.rightAscensionDeg, alone.rightAscensionDeg, 1e-6) << where;
  EXPECT_NEAR(series.declinationDeg, alone.declinationDeg, 1e-6) << where;
  EXPECT_NEAR(series.ringTiltEarthDeg, alone.ringTiltEarthDeg, 1e-9) << where;
  EXPECT_NEAR(series.centralMeridianDeg, alone.centralMeridianDeg, 1e-9) << where;
  for (int m = 0; m < preciseMoonCount; ++m) {
    const PreciseMoon& a = series.moons[m];
    const PreciseMoon& b = alone.moons[m];
    EXPECT_NEAR(a.eastRadii, b.eastRadii, 1e-6) << where << " " << PreciseMoonName(m);
    EXPECT_NEAR(a.northRadii, b.northRadii, 1e-6) << where << " " << PreciseMoonName(m);
    EXPECT_NEAR(a.towardEarthRadii, b.towardEarthRadii, 1e-6) << where << " " << PreciseMoonName(m);
    EXPECT_NEAR(a.shadowEastRadii, b.shadowEastRadii, 1e-6) << where << " " << PreciseMoonName(m);
    EXPECT_EQ(a.transiting, b.transiting) << where << " " << PreciseMoonName(m);
    EXPECT_EQ(a.occulted, b.occulted) << where << " " << PreciseMoonName(m);
    EXPECT_EQ(a.eclipsed, b.eclipsed) << where << " " << PreciseMoonName(m);
    EXPECT_EQ(a.shadowOnGlobe, b.shadowOnGlobe) << where << " " << PreciseMoonName(m);
  }
}

TEST(PrecessionNutationGranules, KeepTheMatrixToItsLastBitsWhateverCameBefore) {
  // Random moments of 1000 to 3000, each granule's first moment anywhere in
  // it; then the same moments backwards, each from a granule fitted afresh
  // or kept, and moments within a second of the granules' ends.
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> moment(2086307.5, 2816787.5);
  std::vector<double> moments;
  for (int i = 0; i < 200; ++i) {
    const double jd = moment(random);
    moments.insert(moments.end(), {jd, jd + 0.3, jd + 5.1});
  }
  for (const double end : {2451545.0, 2451545.0 + 8 * 1000, 2451545.0 - 8 * 7000}) {
    moments.insert(moments.end(), {end - 1e-5, end, end + 1e-5});
  }
  using Elements = std::array<double, 9>;
  PrecessionNutationGranules forwards, backwards;
  std::vector<Elements> first;
  for (const double jd : moments) {
    double granules[3][3], erfa[3][3];
    forwards.At(jd, granules);
    PrecessionNutation(jd, erfa);
    for (int i = 0; i < 9; ++i) {
      // 1e-14: some fifty units in the last place of the unit matrix's
      // elements, 2e-9 arcseconds.
      EXPECT_NEAR(granules[i / 3][i % 3], erfa[i / 3][i % 3], 1e-14) << "JD " << jd << " element " << i;
    }
    first.push_back(std::bit_cast<Elements>(granules));
  }
  for (std::size_t k = moments.size(); k-- > 0;) {
    double again[3][3];
    backwards.At(moments[k], again);
    EXPECT_EQ(std::bit_cast<Elements>(again), first[k]) << "JD " << moments[k];
  }
  double none[3][3];
  forwards.At(std::numeric_limits<double>::quiet_NaN(), none);
  EXPECT_TRUE(std::isnan(none[0][0]));
}

TEST(PreciseEphemerisSeries, EveryMomentWithinAMillionthOfARadiusOfTheMomentAlone) {
  struct Range {
    const char* what;
    double firstJulianDateUt;
    double stepDays;
    int moments;
  };
  const Range ranges[] = {
      // A day at 1-minute steps across the leap second of 2016 December 31.
      {"minutes over a leap second", 2457753.5 - 0.5, 1.0 / 1440, 1440},
      // Hours over two weeks, and days over a year: windows of a few moments
      // and of one.
      {"hours", 2461398.5, 1.0 / 24, 24 * 14},
      {"days", 2420000.5, 1.0, 366},
      // Outside the tables: the series from granules fitted on first use,
      // the moment alone from the theories themselves.
      {"minutes in 1850", 2396758.5, 1.0 / 1440, 400},
  };
  for (const Range& r : ranges) {
    PreciseEphemerisSeries series(r.firstJulianDateUt, r.stepDays);
    for (int k = 0; k < r.moments; ++k) {
      const PreciseEphemeris& next = series.Next();
      ExpectSameMoment(next, ComputePreciseEphemeris(r.firstJulianDateUt + k * r.stepDays),
                       std::string(r.what) + " moment " + std::to_string(k));
      if (testing::Test::HasFailure()) return;
    }
  }
}


TEST(PreciseEphemerisSeries, SkippedToAWholeWindowItGivesTheVeryRecordsOfTheWholeSeries) {
  // A TT - UTC change inside a window (the leap second of 2016 December 31,
  // four hours in; a month's change of the value before 1972, 1850 February
  // 1), outside the planets' tables too, and hours, a window of six steps.
  struct Range {
    const char* what;
    double firstJulianDateUt;
    double stepDays;
    int moments;
  };
  const Range ranges[] = {{"minutes over a leap second", 2457753.5 - 4.0 / 24, 1.0 / 1440, 1500},
                          {"minutes over a month in 1850", 2396788.5 - 4.0 / 24, 1.0 / 1440, 1500},
                          {"hours", 2461398.5, 1.0 / 24, 100}};
  const auto Same = [](const PreciseEphemeris& a, const PreciseEphemeris& b) {
    bool same = a.julianDateUt == b.julianDateUt && a.rightAscensionDeg == b.rightAscensionDeg &&
                a.declinationDeg == b.declinationDeg && a.ringTiltEarthDeg == b.ringTiltEarthDeg;
    for (std::size_t m = 0; m < a.moons.size(); ++m) {
      const PreciseMoon& x = a.moons[m];
      const PreciseMoon& y = b.moons[m];
      same = same && x.eastRadii == y.eastRadii && x.northRadii == y.northRadii &&
             x.towardEarthRadii == y.towardEarthRadii && x.transiting == y.transiting && x.occulted == y.occulted &&
             x.eclipsed == y.eclipsed && x.shadowOnGlobe == y.shadowOnGlobe;
    }
    return same;
  };
  for (const Range& r : ranges) {
    const long long window = PreciseEphemerisSeries::WindowSteps(r.stepDays);
    std::vector<PreciseEphemeris> whole;
    PreciseEphemerisSeries series(r.firstJulianDateUt, r.stepDays);
    for (int k = 0; k < r.moments; ++k) whole.push_back(series.Next());
    for (const long long from : {window, 3 * window}) {
      PreciseEphemerisSeries skipped(r.firstJulianDateUt, r.stepDays);
      skipped.Next();
      skipped.SkipTo(from);
      for (long long k = from; k < r.moments; ++k) {
        ASSERT_TRUE(Same(skipped.Next(), whole[static_cast<std::size_t>(k)]))
            << r.what << " from " << from << " moment " << k;
      }
    }
  }
  EXPECT_EQ(PreciseEphemerisSeries::WindowSteps(1.0 / 1440), 360);
  EXPECT_EQ(PreciseEphemerisSeries::WindowSteps(1.0), 1);
}

}  // namespace
}  // namespace talven
