// The Earth view as the observer's optics show it, and the precise model's
// moons in front of, behind and in the shadow of the globe, placed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/observation_screen.h"
#include "display_fixture.h"
#include "ephemeris/sky_model.h"
#include "shell/moment.h"

namespace talven {
namespace {

using testing::DisplayScene;

// The Earth view's centre (319.5, 119.75) lands on pixel (320, 120).
constexpr int kCentreX = 320;
constexpr int kCentreRow = 120;
constexpr float kCentreXf = 319.5f;
constexpr float kCentreYf = 119.75f;

// Every moon but Rhea put at longitude 90, far out to the west, so that the
// globe and the rings near it show alone; Rhea at 60 degrees, west of the
// centre on the near side.
struct TurnedScene : DisplayScene {
  explicit TurnedScene(Orientation orientation) {
    state.choices.orientation = orientation;
    for (int i = 1; i <= satelliteCount; ++i) state.catalogue[i].orbitLongitudeDeg = 90;
    state.catalogue[5].orbitLongitudeDeg = 60;
  }
  void Draw() { DrawViews(state, screen, Clear::First); }
  // Dark grey pixels on the centre column inside the globe, above and below
  // the equator: the ring B's inner outline where the near side crosses.
  int DarkAbove() const { return CountInRect(8, kCentreX, kCentreRow - 10, kCentreX, kCentreRow - 2); }
  int DarkBelow() const { return CountInRect(8, kCentreX, kCentreRow + 2, kCentreX, kCentreRow + 10); }
  std::string Column(int column) const {
    std::string cells;
    for (int row = 6; row <= 9; ++row) cells += TextAt(row, column, 1);
    return cells;
  }
};

TEST(Orientation, CompassLabelsAndTheRingsNearSideTurnWithTheView) {
  struct Case {
    Orientation orientation;
    const char* top;
    const char* bottom;
    const char* left;
    const char* right;
    bool nearSideBelow;  // the south face is turned to the Earth (tilt 20)
  };
  const Case cases[] = {
      {Orientation::Inverted, "SOUTH", "NORTH", "WEST", "EAST", true},
      {Orientation::Mirrored, "NORTH", "SOUTH", "WEST", "EAST", false},
      {Orientation::Direct, "NORTH", "SOUTH", "EAST", "WEST", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    TurnedScene scene(c.orientation);
    scene.Draw();
    EXPECT_EQ(scene.TextAt(1, 38, 5), c.top);
    EXPECT_EQ(scene.TextAt(15, 38, 5), c.bottom);
    EXPECT_EQ(scene.Column(1), c.left);
    EXPECT_EQ(scene.Column(80), c.right);
    // The far side of the rings is hidden behind the globe, the near side
    // crosses it.
    EXPECT_EQ(scene.DarkBelow() > 0, c.nearSideBelow);
    EXPECT_EQ(scene.DarkAbove() > 0, !c.nearSideBelow);
  }
}

TEST(Orientation, AMarkerIsMirroredAboutTheViewsCentre) {
  TurnedScene inverted(Orientation::Inverted);
  inverted.Draw();
  const SatelliteRecord& rhea = inverted.state.catalogue[5];
  const float x = inverted.OnTheSky(5).at.x;
  const float y = inverted.OnTheSky(5).at.y;
  // West of the centre and below it on the near side.
  ASSERT_LT(x, kCentreXf - 20);
  ASSERT_GT(y, kCentreYf + 5);
  // Rhea's marker is a ring of radius 1: its right-hand pixel.
  ASSERT_EQ(inverted.PixelAt(x + 1, y), AsIndex(rhea.markerColour));

  struct Case {
    Orientation orientation;
    float x, y;
  };
  const Case cases[] = {
      {Orientation::Mirrored, x, 2 * kCentreYf - y},
      {Orientation::Direct, 2 * kCentreXf - x, 2 * kCentreYf - y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    TurnedScene scene(c.orientation);
    scene.Draw();
    const SatelliteRecord& moon = scene.state.catalogue[5];
    EXPECT_FLOAT_EQ(scene.OnTheSky(5).at.x, c.x);
    EXPECT_FLOAT_EQ(scene.OnTheSky(5).at.y, c.y);
    EXPECT_EQ(scene.PixelAt(c.x + 1, c.y), AsIndex(moon.markerColour));
    // Nothing where the inverting telescope showed it.
    EXPECT_NE(scene.PixelAt(x + 1, y), AsIndex(moon.markerColour));
    // The polar view does not turn.
    EXPECT_FLOAT_EQ(scene.FromAbove(5).at.x, inverted.FromAbove(5).at.x);
    EXPECT_FLOAT_EQ(scene.FromAbove(5).at.y, inverted.FromAbove(5).at.y);
  }
}

// The precise model's drawing rules on placements set by hand: Titan in
// front of the globe with its shadow beside it, Tethys behind it, Rhea in
// the shadow beyond the globe, Dione in the open.
struct PreciseScene : DisplayScene {
  PreciseScene() {
    state.skyModel = SkyModel::Precise;
    state.view.zoomLevel = 1;  // the globe 37 pixels in radius
    const double scale = ViewScale(state);
    // Quarter and half pixels off, so that the pixel each lands on is plain.
    Place(6, 10.25 / scale, -5.5 / scale);  // on the disc, 10 pixels east, 6 up
    state.catalogue[6].transiting = 1;
    state.catalogue[6].shadowOnGlobe = 1;
    state.catalogue[6].shadowMajorKm = -11.75 / scale;
    state.catalogue[6].shadowMinorKm = -3.5 / scale;
    Place(3, -14.75 / scale, 8.5 / scale);
    state.catalogue[3].occulted = 1;
    Place(5, 60.25 / scale, 0.5 / scale);
    state.catalogue[5].eclipsed = 1;
    Place(4, -99.75 / scale, 5.5 / scale);
    for (const int i : {1, 2, 7, 8}) Place(i, 0, 200 / scale);  // below the view
  }
  void Place(int index, double majorKm, double minorKm) {
    state.catalogue[index].ringMajorKm = majorKm;
    state.catalogue[index].ringMinorKm = minorKm;
  }
  void ClearFlags() {
    for (int i = 1; i <= satelliteCount; ++i) {
      SatelliteRecord& m = state.catalogue[i];
      m.transiting = m.occulted = m.eclipsed = m.shadowOnGlobe = 0;
    }
  }
  void Draw() { DrawViews(state, screen, Clear::First); }
};

TEST(PreciseEarthView, MoonsInFrontBehindAndInTheShadowOfTheGlobe) {
  PreciseScene scene;
  scene.Draw();
  // Titan over the globe's repainted half; its shadow a black dot of its
  // marker's size (radius 1) on the disc, light grey just beyond.
  EXPECT_EQ(scene.Pixel(kCentreX + 10 + 1, kCentreRow - 6), 15);
  EXPECT_EQ(scene.Pixel(kCentreX - 12 + 1, kCentreRow - 4), 0);
  EXPECT_EQ(scene.Pixel(kCentreX - 12 - 1, kCentreRow - 4), 0);
  EXPECT_EQ(scene.Pixel(kCentreX - 12 + 3, kCentreRow - 4), 7);
  // Tethys behind the globe: the disc is whole where it would be.
  EXPECT_EQ(scene.Pixel(kCentreX - 15, kCentreRow + 8), 7);
  // Rhea in the shadow: dark grey (its radius-1 outline), not white.
  EXPECT_EQ(scene.Pixel(kCentreX + 60 + 1, kCentreRow), 8);
  // Dione in the open, white.
  EXPECT_EQ(scene.Pixel(kCentreX - 100, kCentreRow + 5), 15);

  // The same places without the flags: Titan's marker under the globe's
  // repaint, no shadow, Tethys drawn, Rhea white.
  PreciseScene bare;
  bare.ClearFlags();
  bare.Draw();
  EXPECT_EQ(bare.Pixel(kCentreX + 10 + 1, kCentreRow - 6), 7);
  EXPECT_EQ(bare.Pixel(kCentreX - 12 + 1, kCentreRow - 4), 7);
  EXPECT_EQ(bare.Pixel(kCentreX - 15, kCentreRow + 8), 15);
  EXPECT_EQ(bare.Pixel(kCentreX + 60 + 1, kCentreRow), 15);
}

TEST(PreciseEarthView, BlinkSkipsAMoonBehindTheGlobe) {
  PreciseScene scene;
  scene.Draw();
  scene.state.view.identifiedSatellite = 3;
  scene.state.view.blinkColour = 14;
  DrawBlinkPhase(scene.state, scene.screen);
  EXPECT_GT(scene.CountOnSurface(14), 0);  // its name in the list
  EXPECT_EQ(scene.CountInRect(14, kCentreX - 40, kCentreRow - 35, kCentreX + 40, kCentreRow + 35), 0);
  // Without the flag the blink shows where it is.
  scene.state.catalogue[3].occulted = 0;
  scene.Draw();
  DrawBlinkPhase(scene.state, scene.screen);
  EXPECT_EQ(scene.Pixel(kCentreX - 15, kCentreRow + 8), 14);
}

// The polar view puts the Sun to one side of the Earth by the signed
// Sun-Saturn-Earth angle. The precise model's sign must be the compact
// model's, whose geometry is the same to a degree or so: through three
// oppositions, every month where the angle is not near nought.
TEST(PreciseSky, TheSunSaturnEarthAngleTurnsThePolarViewAsTheCompactModelDoes) {
  int compared = 0;
  for (int month = 0; month < 40; ++month) {
    DisplayScene scene;
    SetUniversalMoment(scene.state.clock, UniversalMoment{static_cast<float>(2025 + month / 12),
                                                          static_cast<float>(month % 12 + 1), 15, 0, 0});
    ComputeSky(scene.state, SkyModel::Classic);
    const float compact = scene.state.ephemeris.sunSaturnEarthAngleDeg;
    ComputeSky(scene.state, SkyModel::Precise);
    const float precise = scene.state.ephemeris.sunSaturnEarthAngleDeg;
    EXPECT_NEAR(precise, compact, 1.0f) << "month " << month;
    if (std::fabs(compact) > 1) {
      ++compared;
      EXPECT_EQ(precise > 0, compact > 0) << "month " << month;
    }
  }
  EXPECT_GT(compared, 30);
}

}  // namespace
}  // namespace talven
