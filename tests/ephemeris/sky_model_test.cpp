#include "ephemeris/sky_model.h"

#include <gtest/gtest.h>

#include "ephemeris/calendar.h"
#include "ephemeris/saturn_ephemeris.h"

namespace talven {
namespace {

constexpr double kPi = 3.14159265358979323846;

ProgramState StateAt(const UniversalMoment& moment) {
  ProgramState state;
  FillProgramState(state);
  SetUniversalMoment(state.clock, moment);
  return state;
}

// 13 April 2025, 16:17 UT: Titan and its shadow on the globe
// (tools/find_precise_moments.cpp).
constexpr UniversalMoment kTitanTransit{2025, 4, 13, 16, 17};

TEST(ComputeSky, ComputesTheModelGivenAndLeavesTheObserversChoiceAlone) {
  struct Case {
    DisplayChoices choices;
    SkyModel computed;
  };
  const Case cases[] = {
      {{SkyModel::Classic, Orientation::Direct, Palette::Night}, SkyModel::Precise},
      {{SkyModel::Precise, Orientation::Mirrored, Palette::Day}, SkyModel::Classic},
      {{SkyModel::Precise, Orientation::Inverted, Palette::Day}, SkyModel::Precise},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.computed));
    ProgramState state = StateAt(kTitanTransit);
    state.choices = c.choices;
    ComputeSky(state, c.computed);
    EXPECT_EQ(state.choices.model, c.choices.model);
    EXPECT_EQ(state.choices.orientation, c.choices.orientation);
    EXPECT_EQ(state.choices.palette, c.choices.palette);
    EXPECT_EQ(state.skyModel, c.computed);
    // Titan's transit is in the records exactly when the precise sky was
    // computed.
    EXPECT_EQ(state.catalogue[6].transiting, c.computed == SkyModel::Precise ? 1 : 0);
  }
}

TEST(ComputeSky, TheCompactSkyAfterAPreciseOneKeepsNothingOfIt) {
  ProgramState switched = StateAt(kTitanTransit);
  ComputeSky(switched, SkyModel::Precise);
  // What a precise moment leaves: Titan in front of the globe with its
  // shadow on it, the moons' places on the sky, the true orbits, the
  // model's own light time.
  const SatelliteRecord& titan = switched.catalogue[6];
  ASSERT_EQ(titan.transiting, 1);
  ASSERT_EQ(titan.shadowOnGlobe, 1);
  ASSERT_NE(titan.ringMajorKm, 0);
  ASSERT_NE(switched.trueOrbits.moons[6].semiMajorAxisKm, 0);

  ComputeSky(switched, SkyModel::Classic);
  ProgramState compact = StateAt(kTitanTransit);
  ComputeSky(compact, SkyModel::Classic);
  EXPECT_EQ(switched.skyModel, SkyModel::Classic);
  for (int i = 1; i <= satelliteCount; ++i) {
    EXPECT_EQ(switched.catalogue[i], compact.catalogue[i]) << compact.catalogue[i].name;
  }
  EXPECT_EQ(switched.ephemeris, compact.ephemeris);
  EXPECT_EQ(switched.trueOrbits, TrueOrbits{});
  // And the compact model's own round light time on the page.
  EXPECT_FLOAT_EQ(switched.ephemeris.lightTimeMinutes, 8.28f * switched.ephemeris.earthSaturnDistanceAU);
}

// The true orbits the screens draw from the records are the precise model's
// own, to the last bit: the points the ring frame of the model's full record
// gives, on the sky and from above the pole.
TEST(TrueOrbitPoints, AreThoseOfThePreciseModelsOwnRingFrame) {
  const UniversalMoment moments[] = {kTitanTransit, {1995, 5, 22, 3, 0}, {2039, 10, 1, 12, 0}};
  for (const UniversalMoment& moment : moments) {
    SCOPED_TRACE(moment.year);
    ProgramState state = StateAt(moment);
    ComputeSky(state, SkyModel::Precise);
    const PreciseEphemeris precise = ComputePreciseEphemeris(state.ephemeris.julianDate);
    const RingFrame frame(precise);
    const TrueOrbitPoints orbits(state.trueOrbits);
    for (int i = 1; i <= satelliteCount; ++i) {
      const PreciseMoon& moon = precise.moons[static_cast<std::size_t>(i - 1)];
      for (const double turn : {0.0, 0.3, 1.7, 4.1}) {
        const double longitudeRad = moon.meanLongitudeRad + turn * kPi / 2;
        const RingFramePoint onSky = orbits.OnSky(i, longitudeRad);
        const RingFramePoint expected = frame.Of(OrbitPointKm(moon, longitudeRad));
        EXPECT_EQ(onSky.majorKm, expected.majorKm) << i;
        EXPECT_EQ(onSky.minorKm, expected.minorKm) << i;
        const PolarFramePoint fromAbove = orbits.FromAbovePole(i, longitudeRad);
        const PolarFramePoint expectedFromAbove = frame.FromAbovePole(OrbitPointKm(moon, longitudeRad));
        EXPECT_EQ(fromAbove.majorKm, expectedFromAbove.majorKm) << i;
        EXPECT_EQ(fromAbove.towardEarthKm, expectedFromAbove.towardEarthKm) << i;
      }
      // At its own mean longitude the orbit passes through the moon, within
      // what light time moves it (a few hundred km at most).
      const RingFramePoint here = orbits.OnSky(i, state.trueOrbits.moons[static_cast<std::size_t>(i)].meanLongitudeRad);
      EXPECT_NEAR(here.majorKm, state.catalogue[i].ringMajorKm, 2000) << i;
      EXPECT_NEAR(here.minorKm, state.catalogue[i].ringMinorKm, 2000) << i;
    }
  }
}

}  // namespace
}  // namespace talven
