#include "ephemeris/saturn_ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/program_state.h"

namespace talven {
namespace {

ProgramState StateAt(float year, float month, float day, float hour, float minute, float second = 0) {
  ProgramState state;
  FillProgramState(state);
  state.clock.utYear = year;
  state.clock.utMonth = month;
  state.clock.utDay = day;
  state.clock.utHour = hour;
  state.clock.minute = minute;
  state.clock.second = second;
  ComputeEphemeris(state);
  return state;
}

struct Reference {
  const char* quantity;
  double (*read)(const ProgramState&);
  double expected;
  double tolerance;  // in the quantity's unit
};

#define FIELD(name) #name, [](const ProgramState& s) { return static_cast<double>(s.ephemeris.name); }
#define MOON(i) "orbitLongitudeDeg " #i, [](const ProgramState& s) { return static_cast<double>(s.catalogue[i].orbitLongitudeDeg); }

void ExpectReferences(const ProgramState& state, const char* moment, std::initializer_list<Reference> refs) {
  for (const Reference& r : refs) {
    EXPECT_NEAR(r.read(state), r.expected, r.tolerance) << moment << ": " << r.quantity;
  }
}

// Julian dates: 2000 January 1.5 is the J2000 epoch, 2449353.5 the epoch of
// the central meridian, 2444238.5 the epoch of the elements. The 1582 to
// 1586 dates show the calendar threshold between 1585 and 1586, and the
// program's calendar makes 29 February 1900 the same day as 1 March.
TEST(ComputeEphemeris, JulianDates) {
  struct Case {
    float year, month, day, hour, minute;
    double julianDate;
  };
  const Case cases[] = {
      {2000, 1, 1, 12, 0, 2451545.0},   {1994, 1, 1, 0, 0, 2449353.5},   {1979, 12, 31, 0, 0, 2444238.5},
      {1900, 2, 29, 0, 0, 2415079.5},   {1900, 3, 1, 0, 0, 2415079.5},   {1582, 10, 4, 0, 0, 2299159.5},
      {1585, 12, 31, 0, 0, 2300343.5},  {1586, 1, 1, 0, 0, 2300334.5},
      {1994, 1, 1, 6, 30, 2449353.5 + 6.0 / 24 + 30.0 / 1440},
  };
  for (const Case& c : cases) {
    const ProgramState state = StateAt(c.year, c.month, c.day, c.hour, c.minute);
    EXPECT_NEAR(state.ephemeris.julianDate, c.julianDate, 1e-9)
        << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
  }
  EXPECT_EQ(StateAt(1979, 12, 31, 0, 0).ephemeris.daysSinceEpoch, 0.0f);
}

// Geometry of 1 January 1994, 1 January 2003 and 1 July 1988, 0 h UT, to
// half a unit of the last decimal these values are known to; the moons to
// 0.3 degrees. The two right ascensions come out as 328.9747 and 83.4750,
// each within a hair of the half-way point of its known reading (the first
// reads 328.98 only when 328.975 is rounded again), and the right ascension
// of the stored longitude agrees with an independent atan2 to 1e-5 degrees,
// so they are held to 0.006.
TEST(ComputeEphemeris, ReferenceGeometries) {
  ExpectReferences(StateAt(1994, 1, 1, 0, 0), "1994-01-01",
                   {
                       {FIELD(earthHelioLongitudeDeg), 100.14, 0.005},
                       {FIELD(saturnHelioLongitudeDeg), 330.93, 0.005},
                       {FIELD(earthSaturnDistanceAU), 10.462, 0.0005},
                       {FIELD(sunSaturnEarthAngleDeg), 4.18, 0.005},
                       {FIELD(rightAscensionDeg), 328.98, 0.006},  // 21.93 hours
                       {FIELD(declinationDeg), -12.60, 0.005},
                       {FIELD(ringTiltEarthDeg), -10.45, 0.005},
                       {FIELD(iapetusTiltEarthDeg), 0.59, 0.005},
                       {FIELD(iapetusSkyRotationDeg), -14.04, 0.005},
                       {FIELD(satelliteLongitudeOffsetDeg), 9.72, 0.005},
                       {FIELD(centralMeridianDeg), 272.87, 0.005},
                       {MOON(1), 13.8, 0.3},
                       {MOON(2), 9.1, 0.3},
                       {MOON(3), 200.3, 0.3},
                       {MOON(4), 250.3, 0.3},
                       {MOON(5), 346.6, 0.3},
                       {MOON(6), 191.8, 0.3},
                       {MOON(7), 249.7, 0.3},
                       {MOON(8), 203.5, 0.3},
                   });
  ExpectReferences(StateAt(2003, 1, 1, 0, 0), "2003-01-01",
                   {
                       {FIELD(ringTiltEarthDeg), 27.95, 0.005},
                       {FIELD(rightAscensionDeg), 83.47, 0.006},
                       {FIELD(declinationDeg), 23.30, 0.005},
                       {FIELD(earthSaturnDistanceAU), 8.077, 0.0005},
                       {FIELD(iapetusTiltEarthDeg), 13.19, 0.005},
                       {FIELD(iapetusSkyRotationDeg), -30.5, 0.05},
                   });
  ExpectReferences(StateAt(1988, 7, 1, 0, 0), "1988-07-01", {{FIELD(ringTiltEarthDeg), -27.67, 0.005}});
}

// The pole cosines and what follows from them, to the last bit: the angles
// of steps 14 and 15 are single, but their sines and cosines are taken in
// double like every other expression; a single-precision sine or cosine
// moves these results by several units in the last place. The values come
// from an independent evaluation of the model, each expression in double
// and each stored value rounded to single.
TEST(ComputeEphemeris, PoleCosinesAndTiltsToTheLastBit) {
  const struct {
    float year, month, day;
    float ringPoleCosine, ringTiltEarthDeg, iapetusPoleCosine, iapetusTiltEarthDeg, iapetusSkyRotationDeg;
  } cases[] = {
      {1994, 1, 1, -0.181309089F, -10.446022F, 0.0102923745F, 0.58972168F, -14.0357265F},
      {2003, 1, 1, 0.468736738F, 27.9523277F, 0.228190392F, 13.1905518F, -30.5351772F},
      {1988, 7, 1, -0.464366585F, -27.6692352F, -0.217392951F, -12.555954F, -29.8503284F},
  };
  for (const auto& c : cases) {
    const SaturnEphemeris e = StateAt(c.year, c.month, c.day, 0, 0).ephemeris;
    EXPECT_EQ(e.ringPoleCosine, c.ringPoleCosine) << c.year;
    EXPECT_EQ(e.ringTiltEarthDeg, c.ringTiltEarthDeg) << c.year;
    EXPECT_EQ(e.iapetusPoleCosine, c.iapetusPoleCosine) << c.year;
    EXPECT_EQ(e.iapetusTiltEarthDeg, c.iapetusTiltEarthDeg) << c.year;
    EXPECT_EQ(e.iapetusSkyRotationDeg, c.iapetusSkyRotationDeg) << c.year;
  }
}

TEST(ComputeEphemeris, TheSecondHasNoEffect) {
  const ProgramState a = StateAt(2003, 6, 15, 12, 0, 0);
  const ProgramState b = StateAt(2003, 6, 15, 12, 0, 59);
  EXPECT_EQ(a.ephemeris.julianDate, b.ephemeris.julianDate);
  EXPECT_EQ(a.ephemeris.centralMeridianDeg, b.ephemeris.centralMeridianDeg);
  using E = SaturnEphemeris;
  for (float E::*field :
       {&E::daysSinceEpoch, &E::earthMeanAnomalyRad, &E::saturnMeanAnomalyRad, &E::earthTrueAnomalyDeg,
        &E::saturnTrueAnomalyDeg, &E::earthHelioLongitudeDeg, &E::saturnHelioLongitudeDeg,
        &E::earthRadiusVectorAU, &E::saturnRadiusVectorAU, &E::earthSaturnDistanceAU,
        &E::sunSaturnEarthAngleDeg, &E::lightTimeCorrectedDays, &E::satelliteLongitudeOffsetDeg,
        &E::geocentricLongitudeDeg, &E::rightAscensionDeg, &E::declinationDeg, &E::ringPoleCosine,
        &E::ringTiltEarthDeg, &E::iapetusPoleCosine, &E::iapetusTiltEarthDeg, &E::iapetusSkyRotationDeg}) {
    EXPECT_EQ(a.ephemeris.*field, b.ephemeris.*field);
  }
  for (int i = 1; i <= satelliteCount; ++i) {
    EXPECT_EQ(a.catalogue[i].orbitLongitudeDeg, b.catalogue[i].orbitLongitudeDeg) << i;
  }
}

// One day on, System I has turned 844.2682661 - 720 degrees, less the change
// of the light time and of the shared longitude offset over that day.
TEST(ComputeEphemeris, CentralMeridianAdvancesByTheRotationRate) {
  const ProgramState a = StateAt(1994, 1, 1, 0, 0);
  const ProgramState b = StateAt(1994, 1, 2, 0, 0);
  const double lightTimeChange =
      (static_cast<double>(b.ephemeris.earthSaturnDistanceAU) - a.ephemeris.earthSaturnDistanceAU) / 173.83f;
  const double expected = 124.2682661 - lightTimeChange * 844.2682661 +
                          (static_cast<double>(b.ephemeris.satelliteLongitudeOffsetDeg) -
                           a.ephemeris.satelliteLongitudeOffsetDeg);
  double advance = b.ephemeris.centralMeridianDeg - a.ephemeris.centralMeridianDeg;
  if (advance < 0) advance += 360;
  EXPECT_NEAR(advance, expected, 1e-6);
}

// Long before the epoch the unreduced longitudes are large and negative; the
// floor reduction still brings every one into 0 up to 360, and the loop
// writes records 1 to 8 only.
TEST(ComputeEphemeris, ReducesNegativeLongitudesAndWritesOnlyTheEightMoons) {
  for (const float year : {1586.0f, 1900.0f, 1979.0f, 2100.0f}) {
    ProgramState state;
    FillProgramState(state);
    state.catalogue[0].orbitLongitudeDeg = -1;
    state.clock.utYear = year;
    state.clock.utMonth = 3;
    state.clock.utDay = 1;
    ComputeEphemeris(state);
    EXPECT_EQ(state.catalogue[0].orbitLongitudeDeg, -1);
    for (int i = 1; i <= satelliteCount; ++i) {
      EXPECT_GE(state.catalogue[i].orbitLongitudeDeg, 0) << year << " moon " << i;
      EXPECT_LE(state.catalogue[i].orbitLongitudeDeg, 360) << year << " moon " << i;
    }
    EXPECT_GE(state.ephemeris.centralMeridianDeg, 0) << year;
    EXPECT_LT(state.ephemeris.centralMeridianDeg, 360) << year;
  }
}

// The divisions that can meet an exact zero take their natural limits, which
// plain IEEE arithmetic does not give.
TEST(ComputeEphemeris, ZeroDivisionsTakeTheirLimits) {
  EXPECT_EQ(TiltToLineOfSightDeg(0.0f), 0.0f);
  EXPECT_EQ(TiltToLineOfSightDeg(-0.0f), 0.0f);
  EXPECT_NEAR(TiltToLineOfSightDeg(0.5f), 30.0, 1e-4);
  EXPECT_NEAR(TiltToLineOfSightDeg(-0.5f), -30.0, 1e-4);

  EXPECT_EQ(RightAscensionDeg(0.9f, 0.0f), 90.0f);
  EXPECT_EQ(RightAscensionDeg(0.9f, -0.0f), 90.0f);
  EXPECT_EQ(RightAscensionDeg(-0.9f, 0.0f), 270.0f);
  EXPECT_EQ(RightAscensionDeg(-0.9f, -0.0f), 270.0f);
  // The quadrant rule for each quadrant, and longitudes just either side of
  // 0 (geocentric longitude just past 360 or just below 0).
  EXPECT_NEAR(RightAscensionDeg(0.5f, 0.5f), 45.0, 1e-4);
  EXPECT_NEAR(RightAscensionDeg(0.5f, -0.5f), 135.0, 1e-4);
  EXPECT_NEAR(RightAscensionDeg(-0.5f, -0.5f), 225.0, 1e-4);
  EXPECT_NEAR(RightAscensionDeg(-0.5f, 0.5f), 315.0, 1e-4);
  const float justPast = RightAscensionDeg(1e-4f, 1.0f);
  const float justBelow = RightAscensionDeg(-1e-4f, 1.0f);
  EXPECT_GT(justPast, 0.0f);
  EXPECT_LT(justPast, 0.01f);
  EXPECT_GT(justBelow, 359.99f);
  EXPECT_LT(justBelow, 360.0f);
}

TEST(SaturnAngularSizeArcsec, AtOneAndNineAstronomicalUnits) {
  EXPECT_NEAR(SaturnAngularSizeArcsec(1), 165.6, 0.005);
  EXPECT_NEAR(SaturnAngularSizeArcsec(9), 18.40, 0.005);
}

// The tangent and arctangent are taken in double, as every expression is;
// only h, t and the result are stored in single. Values from the same
// independent evaluation as above.
TEST(SaturnAngularSizeArcsec, ToTheLastBit) {
  const struct {
    float distanceAU, arcsec;
  } cases[] = {{1, 165.600006F}, {9, 18.4000015F}, {10.4615936F, 15.8293295F}, {8.07677746F, 20.5032272F},
               {1.3F, 127.384621F}, {7.77F, 21.3127422F}};
  for (const auto& c : cases) EXPECT_EQ(SaturnAngularSizeArcsec(c.distanceAU), c.arcsec) << c.distanceAU;
}

}  // namespace
}  // namespace talven
