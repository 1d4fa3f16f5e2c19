// The ring frame against its geometric definition, and its two ways in (a
// vector, sky offsets) against each other, on the precise model's own
// moments.
#include "ephemeris/precise/ring_frame.h"

#include <gtest/gtest.h>

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {
namespace {

TEST(RingFrame, SkyAxesPointEastAndNorth) {
  struct Case {
    Vector3 lineOfSight, east, north;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // right ascension 0, on the equator
      {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},   // 6 h
      {{0, -0.6, 0.8}, {1, 0, 0}, {0, 0.8, 0.6}},  // 18 h, 53 degrees north
  };
  for (const Case& c : cases) {
    const SkyAxes axes = AxesOfSky(c.lineOfSight);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(axes.east[k], c.east[k], 1e-15) << k;
      EXPECT_NEAR(axes.north[k], c.north[k], 1e-15) << k;
    }
  }
}

TEST(RingFrame, MajorAxisLiesInTheRingPlaneAcrossTheLineOfSight) {
  // 1905, the rings open (2003), edge-on (2025 March), 2099.
  for (double julianDateUt : {2416846.5, 2452640.5, 2460752.5, 2487500.5}) {
    const PreciseEphemeris e = ComputePreciseEphemeris(julianDateUt);
    const RingFrame frame(e);
    const Vector3& major = frame.MajorAxis();
    EXPECT_NEAR(Norm(major), 1, 1e-15) << julianDateUt;
    EXPECT_NEAR(Dot(major, e.earthToSaturn), 0, 1e-12) << julianDateUt;
    EXPECT_NEAR(Dot(major, e.pole), 0, 1e-12) << julianDateUt;
    // The minor axis is the pole's projection: the north pole's side is
    // positive.
    EXPECT_GT(frame.Of(e.pole).minorKm, 0) << julianDateUt;
    const Vector3& towardEarth = frame.TowardEarth();
    EXPECT_NEAR(Dot(towardEarth, e.pole), 0, 1e-15) << julianDateUt;
    EXPECT_NEAR(Dot(towardEarth, major), 0, 1e-12) << julianDateUt;
    EXPECT_GT(-Dot(towardEarth, e.earthToSaturn), 0) << julianDateUt;

    // A moon's sky offsets turned (as the Earth view and the chart place
    // it) and its seen position taken onto the axes (as orbits are drawn)
    // agree to a millimetre.
    for (int m = 0; m < preciseMoonCount; ++m) {
      const PreciseMoon& moon = e.moons[m];
      const RingFramePoint fromSky = frame.OfSky(moon.eastRadii * saturnEquatorialRadiusKm,
                                                 moon.northRadii * saturnEquatorialRadiusKm);
      const RingFramePoint fromVector = frame.Of(Add(moon.positionKm, moon.seenShiftKm));
      EXPECT_NEAR(fromSky.majorKm, fromVector.majorKm, 1e-6) << julianDateUt << " " << PreciseMoonName(m);
      EXPECT_NEAR(fromSky.minorKm, fromVector.minorKm, 1e-6) << julianDateUt << " " << PreciseMoonName(m);
    }
  }
}

}  // namespace
}  // namespace talven
