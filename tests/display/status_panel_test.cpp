#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "display/observation_screen.h"
#include "display_fixture.h"

namespace talven {
namespace {

using testing::DisplayScene;

struct Scene : DisplayScene {
  Scene() {
    // 9 h 05 min 03 s local on 7 March 2003, one hour behind Universal Time.
    ObservationClock& clock = state.clock;
    clock.localHour = 9;
    clock.minute = 5;
    clock.second = 3;
    clock.localMonth = 3;
    clock.localDay = 7;
    clock.localYear = 2003;
    clock.utHour = 10;
    clock.utMonth = 3;
    clock.utDay = 7;
    clock.utYear = 2003;
    clock.hoursToUniversal = 1;
    state.ephemeris.centralMeridianDeg = 359.6;
  }
};

struct TextCase {
  int row;
  int column;
  std::string text;
};

TEST(StatusPanel, EveryItemAtItsPlace) {
  Scene scene;
  DrawStatusPanel(scene.state, scene.screen);
  const TextCase cases[] = {
      {17, 1, "LT:  9: 5: 3   3/ 7/2003"},
      {18, 1, "UT: 10: 5: 3   3/ 7/2003"},
      {21, 1, "No. SATELLITE  MAGNITUDE"},
      {22, 1, " 1  Mimas         13.0"},
      {23, 1, " 2  Enceladus     11.8"},
      {26, 1, " 5  Rhea           9.8"},
      {29, 1, " 8  Iapetus       11.2"},
      {17, 58, "System I Longitude of"},
      {18, 57, "Central Meridian = 360\u00b0"},
      {21, 59, "C O M M A N D S"},
      {22, 61, "h - help"},
      {23, 61, "x - exit"},
      {24, 61, "o - draw orbits"},
      {25, 61, "d - set date"},
      {26, 61, "c - current view"},
      {27, 61, "t - show table"},
      {28, 59, "Z/z - zoom in/out"},
      {29, 59, "1-8 - identify"},
      {1, 38, "SOUTH"},
      {15, 38, "NORTH"},
  };
  for (const TextCase& c : cases) {
    // The degree sign is one cell.
    const int cells = static_cast<int>(c.text.size()) - (c.text.find("\u00b0") != std::string::npos ? 1 : 0);
    EXPECT_EQ(scene.TextAt(c.row, c.column, cells), c.text) << "row " << c.row << ", column " << c.column;
  }
  // WEST down the left edge and EAST down the right edge.
  EXPECT_EQ(scene.TextAt(6, 1, 1) + scene.TextAt(7, 1, 1) + scene.TextAt(8, 1, 1) + scene.TextAt(9, 1, 1), "WEST");
  EXPECT_EQ(scene.TextAt(6, 80, 1) + scene.TextAt(7, 80, 1) + scene.TextAt(8, 80, 1) + scene.TextAt(9, 80, 1),
            "EAST");
  // The " - " of every command line stands in columns 62 to 64.
  for (int row = 22; row <= 29; ++row) EXPECT_EQ(scene.TextAt(row, 62, 3), " - ") << "row " << row;
  // Nothing on row 30, and no line ended at column 80 scrolled the grid.
  EXPECT_EQ(scene.TextAt(30, 1, 80), std::string(80, ' '));
}

TEST(StatusPanel, TheMomentsMagnitudesAndAnEclipsedMoon) {
  // The precise model's magnitudes in the catalogue's columns; a moon in
  // the umbra has none.
  Scene scene;
  scene.state.catalogue[1].skyMagnitude = 12.96f;
  scene.state.catalogue[6].skyMagnitude = std::numeric_limits<float>::infinity();
  scene.state.catalogue[8].skyMagnitude = 10.04f;
  DrawStatusPanel(scene.state, scene.screen);
  EXPECT_EQ(scene.TextAt(22, 1, 22), " 1  Mimas         13.0");
  EXPECT_EQ(scene.TextAt(27, 1, 22), " 6  Titan         ecl.");
  EXPECT_EQ(scene.TextAt(29, 1, 22), " 8  Iapetus       10.0");
}

TEST(StatusPanel, CentralMeridianRoundedToWholeDegrees) {
  for (const auto& [meridian, text] : {std::pair{359.6, "360"}, std::pair{4.4, "  4"}, std::pair{0.4, "  0"}}) {
    Scene scene;
    scene.state.ephemeris.centralMeridianDeg = meridian;
    DrawStatusPanel(scene.state, scene.screen);
    EXPECT_EQ(scene.TextAt(18, 76, 4), std::string(text) + "\u00b0") << meridian;
  }
}

TEST(StatusPanel, RedrawOverLongerValuesLeavesNoTrace) {
  Scene scene;
  scene.state.clock.localHour = 23;
  scene.state.clock.minute = 59;
  scene.state.clock.second = 58;
  scene.state.clock.localMonth = 12;
  scene.state.clock.localDay = 31;
  scene.state.ephemeris.centralMeridianDeg = 123;
  DrawStatusPanel(scene.state, scene.screen);
  Scene shorter;
  scene.state.clock = shorter.state.clock;
  scene.state.ephemeris.centralMeridianDeg = 4.4;
  DrawStatusPanel(scene.state, scene.screen);
  EXPECT_EQ(scene.TextAt(17, 1, 24), "LT:  9: 5: 3   3/ 7/2003");
  EXPECT_EQ(scene.TextAt(18, 57, 24), "Central Meridian =   4\u00b0 ");
}

TEST(StatusPanel, CompassLabelsInterruptTheFrame) {
  Scene scene;
  DrawStatusPanel(scene.state, scene.screen);
  // The frame runs from (3, 6) to (635, 231.5), which lands on row 232. Each
  // label's cells are opaque: where a cell lies on the frame, the frame
  // gives way to the glyph's background.
  struct Edge {
    const char* name;
    bool horizontal;
    int line;          // the frame's pixel row or column
    int from, to;      // the label's cells along the frame
    int before, after; // frame pixels just outside the label
  };
  const Edge edges[] = {
      {"SOUTH on the top edge", true, 6, 296, 335, 290, 340},
      {"NORTH on the bottom edge", true, 232, 296, 335, 290, 340},
      {"WEST on the left edge", false, 3, 80, 143, 75, 150},
      {"EAST on the right edge", false, 635, 80, 143, 75, 150},
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.name);
    const auto at = [&](int along) {
      return edge.horizontal ? scene.Pixel(along, edge.line) : scene.Pixel(edge.line, along);
    };
    int background = 0;
    for (int along = edge.from; along <= edge.to; ++along) background += at(along) == 0 ? 1 : 0;
    EXPECT_GT(background, 0);
    EXPECT_EQ(at(edge.before), 15);
    EXPECT_EQ(at(edge.after), 15);
  }
}

TEST(ObservationScreen, DrawViewsClearsOnlyWhenAsked) {
  for (const Clear clear : {Clear::First, Clear::No}) {
    Scene scene;
    scene.screen.Pixels().Set(450, 300, 4);  // a stray pixel no drawing covers
    scene.screen.MoveCursor(30, 1);
    scene.screen.PrintText("stale");
    DrawViews(scene.state, scene.screen, clear);
    const bool kept = clear == Clear::No;
    EXPECT_EQ(scene.Pixel(450, 300), kept ? 4 : 0);
    EXPECT_EQ(scene.TextAt(30, 1, 5), kept ? "stale" : "     ");
    // Both views and the panel are there either way.
    EXPECT_EQ(scene.Pixel(320, 120), 7);
    EXPECT_EQ(scene.Pixel(200, 300), 15);
    EXPECT_EQ(scene.TextAt(17, 1, 3), "LT:");
    EXPECT_EQ(scene.screen.TextColour(), 15);
  }
}

TEST(ObservationScreen, BothViewsShareOneScaleAndKeepTheMarkerPlaces) {
  Scene scene;
  for (int i = 1; i <= satelliteCount; ++i) scene.state.catalogue[i].orbitLongitudeDeg = 90;
  DrawViews(scene.state, scene.screen, Clear::First);
  // Rhea's orbit is 112.76 pixels in radius in both views at the start level.
  EXPECT_NEAR(scene.OnTheSky(5).at.x, 319.5 - 112.7647, 1e-3);
  EXPECT_NEAR(scene.FromAbove(5).at.x, 319.0 - 112.7647, 1e-3);
  for (int i = 1; i <= 5; ++i) {
    const MoonPlacement& moon = scene.FromAbove(i);
    EXPECT_EQ(scene.PixelAt(moon.at.x, moon.at.y - moon.radius), 15) << scene.state.catalogue[i].name;
  }
}

}  // namespace
}  // namespace talven
