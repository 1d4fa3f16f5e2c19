#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "display/data_table.h"
#include "display_fixture.h"
#include "ephemeris/calendar.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/sky_model.h"
#include "platform/virtual_host.h"

namespace talven {
namespace {

using testing::DisplayScene;

struct Scene : DisplayScene {
  Scene() {
    ObservationClock& clock = state.clock;
    clock.localHour = 23;
    clock.minute = 5;
    clock.second = 3;
    clock.localMonth = 12;
    clock.localDay = 31;
    clock.localYear = 2002;
    clock.utHour = 0;
    clock.utMonth = 1;
    clock.utDay = 1;
    clock.utYear = 2003;
    SaturnEphemeris& e = state.ephemeris;
    e.julianDate = 2452640.5;
    e.rightAscensionDeg = 83.55f;
    e.declinationDeg = -12.34f;
    e.ringTiltEarthDeg = 20;
    e.saturnHelioLongitudeDeg = 85.71f;
    e.earthHelioLongitudeDeg = 99.82f;
    e.sunSaturnEarthAngleDeg = -1.7f;
    e.earthSaturnDistanceAU = 9;
  }

  // The page for the ephemeris set by hand, completed as the compact model
  // completes its own (the light time and the angular sizes).
  void Draw() {
    CompleteCompactSky(state);
    DrawDataTable(state, screen);
  }
  std::string Row(int row) const { return TextAt(row, 1, 80); }
};

// A row as the page writes it, padded with blanks to the 80 columns.
std::string Padded(std::string text) {
  const std::size_t degreeSigns = text.find("\u00b0") != std::string::npos ? 1 : 0;
  text.append(80 - (text.size() - degreeSigns), ' ');
  return text;
}

TEST(DataTable, EveryRowOfThePage) {
  Scene scene;
  scene.Draw();
  const std::pair<int, const char*> rows[] = {
      {1, ""},
      {2, "          Local Date: 12/31/2002    Univ. Date:  1/ 1/2003"},
      {3, "          Local Time:  23: 5: 3     Univ. Time:   0: 5: 3"},
      {4, ""},
      {5, "                           Julian Date :  2452640.500"},
      {6, "             Right Ascension of Saturn :   5.57 Hours"},
      {7, "                 Declination of Saturn : -12.34\u00b0"},
      {8, "   Ring Inclination as seen from Earth :  20.00\u00b0"},
      {9, "      Heliocentric Longitude of Saturn :  85.71\u00b0"},
      {10, "       Heliocentric Longitude of Earth :  99.82\u00b0"},
      {11, "                Sun-Saturn-Earth Angle :  -1.70\u00b0"},
      {12, "     Distance between Saturn and Earth :   9.00 AU =  837 million miles"},
      {13, "       Light time from Saturn to Earth :  74.52 minutes"},
      {14, "                Angular Size of Saturn :  18.40 arcsec"},
      {15, "  Major Angular Size of Saturn's Rings :  41.63 arcsec"},
      {16, "  Minor Angular Size of Saturn's Rings :  14.24 arcsec"},
      {17, ""},
      {18, "     SATELLITE    MAGNITUDE    ORBITAL RADIUS    ORBITAL PERIOD "},
      {19, "    Mimas            13.0         185600 km         0.94 days"},
      {20, "    Enceladus        11.8         238100 km         1.37 days"},
      {24, "    Titan             8.4        1221600 km        15.97 days"},
      {26, "    Iapetus          11.2        3560100 km        79.88 days"},
      {27, ""},
      {28, "                              Press Enter."},
      {29, ""},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(scene.Row(row), Padded(text)) << "row " << row;
  // The colons of rows 5 to 16 stand in column 40.
  for (int row = 5; row <= 16; ++row) EXPECT_EQ(scene.screen.CharAt(row, 40), ':') << "row " << row;
  // The last line is ended: the cursor waits at the start of row 29.
  EXPECT_EQ(scene.screen.CursorRow(), 29);
  EXPECT_EQ(scene.screen.CursorColumn(), 1);
  EXPECT_FLOAT_EQ(scene.state.ephemeris.saturnAngularSizeArcsec, 18.4f);
}

TEST(DataTable, MinorRingSizeIsNeverNegative) {
  // 14.24 arcsec at 9 AU for a tilt of 20 degrees either way, 0 edge-on.
  for (const auto& [tilt, text] : {std::pair{20.0f, " 14.24"}, std::pair{-20.0f, " 14.24"}, std::pair{0.0f, "  0.00"}}) {
    Scene scene;
    scene.state.ephemeris.ringTiltEarthDeg = tilt;
    scene.Draw();
    EXPECT_EQ(scene.TextAt(16, 42, 6), text) << tilt;  // the field's six columns
  }
}

// The number in the field that starts at the column of a row.
double NumberAt(const DisplayScene& scene, int row, int column) {
  return std::strtod(scene.TextAt(row, column, 8).c_str(), nullptr);
}

TEST(DataTable, ThePreciseModelsOwnLightTimeAndSizes) {
  // Near opposition in 2025 and at quadrature in 2026: the precise light
  // time (the distance the light covered, at its own speed) against the
  // compact model's 8.28 minutes an astronomical unit, which would be a
  // third of a minute short, and the sizes of Saturn's own radius.
  for (const UniversalMoment moment : {UniversalMoment{2025, 9, 21, 3, 0}, UniversalMoment{2026, 6, 30, 12, 0}}) {
    SCOPED_TRACE(moment.year);
    DisplayScene scene;
    SetUniversalMoment(scene.state.clock, moment);
    ComputeSky(scene.state, SkyModel::Precise);
    DrawDataTable(scene.state, scene.screen);
    const PreciseEphemeris precise = ComputePreciseEphemeris(scene.state.ephemeris.julianDate);
    ASSERT_GT(std::fabs(precise.lightTimeMinutes - 8.28 * precise.earthSaturnDistanceAU), 0.1);
    EXPECT_NEAR(NumberAt(scene, 13, 42), precise.lightTimeMinutes, 0.005);
    EXPECT_NEAR(NumberAt(scene, 14, 42), precise.saturnAngularSizeArcsec, 0.005);
    const double rings = 136500.0 / saturnEquatorialRadiusKm * precise.saturnAngularSizeArcsec;
    EXPECT_NEAR(NumberAt(scene, 15, 42), rings, 0.005);
    EXPECT_NEAR(NumberAt(scene, 16, 42), rings * std::fabs(std::sin(precise.ringTiltEarthDeg * 3.14159265358979 / 180)),
                0.006);
    // Saturn's magnitude on the line the compact page leaves blank, and
    // each moon's of the moment in the column of the catalogue's.
    EXPECT_EQ(scene.TextAt(17, 1, 40), "            Visual Magnitude of Saturn :");
    EXPECT_NEAR(NumberAt(scene, 17, 42), precise.saturnMagnitude, 0.005);
    for (int m = 0; m < preciseMoonCount; ++m) {
      EXPECT_NEAR(NumberAt(scene, 19 + m, 21), precise.moons[static_cast<std::size_t>(m)].magnitude, 0.05) << m;
    }
  }
}

TEST(DataTable, ClearsTheObservationScreenFirst) {
  Scene scene;
  scene.screen.Pixels().Set(320, 120, 7);
  scene.screen.MoveCursor(29, 1);
  scene.screen.PrintText("LT: left over");
  scene.Draw();
  EXPECT_EQ(scene.Pixel(320, 120), 0);
  EXPECT_EQ(scene.Row(29), std::string(80, ' '));
}

TEST(DataTable, AnyKeyClosesThePageAndIsConsumed) {
  Scene scene;
  platform::VirtualHost host;
  host.keys.Push("x");
  host.keys.Push("y");
  ShowDataTable(scene.state, scene.screen, host);
  // "x" closed the page without reaching the command keys; "y" still waits.
  EXPECT_EQ(host.PollKey(), "y");
  EXPECT_EQ(scene.Row(28), Padded("                              Press Enter."));
}

TEST(DataTable, WaitEndsWhenTheSessionStops) {
  Scene scene;
  platform::VirtualHost host;  // no keys: the idle host asks to stop
  ShowDataTable(scene.state, scene.screen, host);
  EXPECT_TRUE(host.StopRequested());
  EXPECT_EQ(scene.Row(28), Padded("                              Press Enter."));
}

}  // namespace
}  // namespace talven
