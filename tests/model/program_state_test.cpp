/*
 * Fills one ProgramState through FillProgramState and compares its profile, satellite catalogue
 * and view settings, together with the constant degToRad, against literal values. The comparisons
 * are exact, floats included, so a start value that is even slightly off fails.
 */
#include "model/program_state.h"

#include <gtest/gtest.h>

namespace talven {
namespace {

TEST(ProgramStateTest, StartValuesOfTheRecords) {
  ProgramState state;
  FillProgramState(state);
  EXPECT_EQ(state.programNameText, "TALVEN1");
  EXPECT_EQ(state.profile.xMax, 639);
  EXPECT_EQ(state.profile.yMax, 479);
  EXPECT_EQ(state.profile.pixelAspect, 1);
  EXPECT_EQ(state.profile.statusRow, 17);
  // The single-precision quotient, not a separately typed constant.
  EXPECT_EQ(degToRad, 0.0174532924f);
  // The float pi is widened, divided in double and narrowed once, so this pins the order of
  // rounding as well as the value.
  EXPECT_EQ(degToRad, static_cast<float>(static_cast<double>(3.14159274f) / 180.0));

  struct Moon {
    const char* name;
    float orbitRadiusKm, magnitude, markerRadius;
    double periodDays;
    float epochLongitudeDeg;
  };
  const Moon moons[] = {
      {"Mimas", 185600, 13.0f, 0, 0.9425059, 19.094f},
      {"Enceladus", 238100, 11.8f, 0, 1.3703741, 174.5f},
      {"Tethys", 294700, 10.3f, 0, 1.888095, 173.313f},
      {"Dione", 377500, 10.2f, 0, 2.7375229, 76.5f},
      {"Rhea", 527200, 9.8f, 1, 4.5191641, 36.969f},
      {"Titan", 1221600, 8.4f, 1, 15.966903, 57.414f},
      {"Hyperion", 1483000, 14.3f, 0, 21.3792654, 150.781f},
      {"Iapetus", 3560100, 11.2f, 0, 79.8768329, 181.058f},
  };
  // The catalogue counts from 1 and the table from 0, so catalogue[1] is held against Mimas.
  // satelliteCount must not exceed the table's eight rows, or moons[k - 1] reads past its end.
  for (int k = 1; k <= satelliteCount; ++k) {
    const Moon& m = moons[k - 1];
    const SatelliteRecord& r = state.catalogue[k];
    EXPECT_EQ(r.name, m.name);
    EXPECT_EQ(r.orbitRadiusKm, m.orbitRadiusKm) << m.name;
    EXPECT_EQ(r.magnitude, m.magnitude) << m.name;
    EXPECT_EQ(r.markerRadius, m.markerRadius) << m.name;
    EXPECT_EQ(r.markerColour, 15) << m.name;
    EXPECT_EQ(r.periodDays, m.periodDays) << m.name;
    EXPECT_EQ(r.epochLongitudeDeg, m.epochLongitudeDeg) << m.name;
  }
  // This literal rounds to the same float as the table's 11.8f, since neighbouring floats here lie
  // about 1e-6 apart.
  EXPECT_EQ(state.catalogue[2].magnitude, 11.8000002f);

  EXPECT_EQ(state.view.zoomLevel, 5);
  EXPECT_EQ(state.view.identifiedSatellite, 5);
  EXPECT_EQ(state.view.orbitsShown, 0);
  EXPECT_EQ(state.view.orbitsShownAlt, 1);
  EXPECT_EQ(state.view.blinkColour, 15);
  EXPECT_EQ(state.view.blinkAltColour, 7);
  EXPECT_EQ(state.view.zoomChanged, 0);
}

}  // namespace
}  // namespace talven
