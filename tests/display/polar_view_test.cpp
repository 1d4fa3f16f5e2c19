#include <gtest/gtest.h>

#include "display/observation_screen.h"
#include "display_fixture.h"

namespace talven {
namespace {

using testing::DisplayScene;

// The polar view's centre (319, 359.25) lands on pixel (319, 359).
constexpr int kCentreX = 319;
constexpr int kCentreRow = 359;

struct Scene : DisplayScene {
  void DrawPolar() { DrawPolarView(state, screen, Place()); }

  // Light grey pixels of the rings above the globe, left and right of the
  // centre column: the shadow eats into one side more than the other when
  // the Sun is turned from the Earth's direction.
  int LitRingLeft() const { return CountInRect(7, kCentreX - 30, 329, kCentreX - 1, 345); }
  int LitRingRight() const { return CountInRect(7, kCentreX + 1, 329, kCentreX + 30, 345); }
};

struct TerminatorCase {
  float angleDeg;
  int x, y;
  int colour;
};

TEST(PolarView, NightSideFollowsTheSunSaturnEarthAngle) {
  // At 0 the terminator is the centre row and the upper half is dark; a
  // positive angle turns it clockwise on the screen (the right end lower),
  // a negative one the other way.
  const TerminatorCase cases[] = {
      {0, kCentreX, kCentreRow - 6, 0},  {0, kCentreX, kCentreRow + 6, 7},
      {0, kCentreX - 10, kCentreRow - 2, 0}, {0, kCentreX + 10, kCentreRow + 2, 7},
      {6, kCentreX + 10, kCentreRow, 0},  {6, kCentreX - 10, kCentreRow, 7},
      {6, kCentreX + 10, kCentreRow + 3, 7},
      {-6, kCentreX + 10, kCentreRow, 7}, {-6, kCentreX - 10, kCentreRow, 0},
      {-6, kCentreX - 10, kCentreRow + 3, 7},
  };
  for (const TerminatorCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "angle " << c.angleDeg << " at (" << c.x << ", " << c.y << ")");
    Scene scene;
    scene.state.ephemeris.sunSaturnEarthAngleDeg = c.angleDeg;
    scene.DrawPolar();
    EXPECT_EQ(scene.Pixel(c.x, c.y), c.colour);
  }
}

TEST(PolarView, ShadowOnTheRingsTurnsWithTheSun) {
  Scene straight;
  Scene positive;
  Scene negative;
  positive.state.ephemeris.sunSaturnEarthAngleDeg = 6;
  negative.state.ephemeris.sunSaturnEarthAngleDeg = -6;
  for (Scene* scene : {&straight, &positive, &negative}) scene->DrawPolar();

  // At 0 the shadow runs straight up from the terminator's ends: the rings
  // straight above the globe are black, those below lit, and both sides of
  // the shadow keep the same lit area.
  EXPECT_EQ(straight.Pixel(kCentreX, kCentreRow - 22), 0);  // ring B, in the shadow
  EXPECT_EQ(straight.Pixel(kCentreX, kCentreRow + 22), 7);  // ring B, lit
  EXPECT_EQ(straight.Pixel(kCentreX - 22, kCentreRow), 7);
  EXPECT_EQ(straight.Pixel(kCentreX + 22, kCentreRow), 7);
  EXPECT_NEAR(straight.LitRingLeft(), straight.LitRingRight(), 4);
  // The shadow's upper ends move right for a positive angle, left for a
  // negative one.
  EXPECT_GT(positive.LitRingLeft() - positive.LitRingRight(), 20);
  EXPECT_GT(negative.LitRingRight() - negative.LitRingLeft(), 20);
  // No white line of the shadow's outline is left inside the box; the
  // moons, all at longitude 0, stand below the centre.
  for (const Scene* scene : {&straight, &positive, &negative}) {
    EXPECT_EQ(scene->CountInRect(15, 201, 241, 438, kCentreRow + 2), 0);
  }
}

TEST(PolarView, ShadowStillFilledAtTheSmallestScale) {
  // At level 8 the globe is 1.91 pixels in radius; the seed two pixels above
  // the centre still lies in the shadow region.
  Scene scene;
  scene.state.view.zoomLevel = 8;
  scene.DrawPolar();
  EXPECT_EQ(scene.Pixel(kCentreX, kCentreRow - 3), 0);
  EXPECT_NE(scene.Pixel(kCentreX, kCentreRow + 3), 0);
}

TEST(PolarView, ShadowEdgesBreakTheBoxUntilThePanelDrawsItAgain) {
  Scene scene;
  scene.DrawPolar();
  // (199.6875, 239.5) to (439.3125, 478) lands on (200, 240) to (439, 478).
  // Erasing the white shadow edges takes their upper ends, one pixel each,
  // out of the box's upper edge.
  EXPECT_EQ(scene.CountInRect(15, 200, 240, 439, 240), 238);
  EXPECT_EQ(scene.Pixel(kCentreX - 14, 240), 0);
  EXPECT_EQ(scene.Pixel(kCentreX + 14, 240), 0);
  DrawStatusPanel(scene.state, scene.screen);
  EXPECT_EQ(scene.CountInRect(15, 200, 240, 439, 240), 240);
  EXPECT_EQ(scene.CountInRect(15, 200, 478, 439, 478), 240);
  EXPECT_EQ(scene.CountInRect(15, 200, 240, 200, 478), 239);
  EXPECT_EQ(scene.CountInRect(15, 439, 240, 439, 478), 239);
  EXPECT_EQ(scene.Pixel(199, 300), 0);
  EXPECT_EQ(scene.Pixel(440, 300), 0);
}

TEST(PolarView, MarkersOfTheInnermostMoonsAtTheirCataloguePlaces) {
  Scene scene;
  const float longitudes[] = {0, 0, 45, 120, 180, 90, 0, 0, 0};
  for (int i = 1; i <= satelliteCount; ++i) scene.state.catalogue[i].orbitLongitudeDeg = longitudes[i];
  scene.DrawPolar();
  const SatelliteCatalogue& moons = scene.state.catalogue;
  // Longitude 0 straight below the centre, toward the Earth; Rhea at 90 on
  // the left of its 112.76-pixel orbit. INT of the tiny positive cosine of
  // 90 degrees (in single-precision radians) is 0.
  EXPECT_FLOAT_EQ(scene.FromAbove(1).at.x, 319.0f);
  EXPECT_FLOAT_EQ(scene.FromAbove(1).at.y, 359.25f + 39.0f);  // INT(39.70)
  EXPECT_NEAR(scene.FromAbove(5).at.x, 319 - 112.7647, 1e-3);
  EXPECT_FLOAT_EQ(scene.FromAbove(5).at.y, 359.25f);
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(moons[i].name);
    EXPECT_EQ(scene.PixelAt(scene.FromAbove(i).at.x, scene.FromAbove(i).at.y - moons[i].markerRadius), 15);
  }
  // Beyond the zoom level nothing is drawn, and nothing blinks.
  for (int i = 6; i <= satelliteCount; ++i) {
    EXPECT_EQ(scene.FromAbove(i).marker, MarkerDrawn::No) << moons[i].name;
    EXPECT_EQ(scene.FromAbove(i).orbit, OrbitDrawn::No) << moons[i].name;
    EXPECT_FALSE(scene.FromAbove(i).blinks) << moons[i].name;
  }
}

TEST(PolarView, RoundsTheOrbitOffsetDown) {
  // The cosine of 270 degrees in single-precision radians is a tiny negative
  // number, so INT puts Rhea one pixel row above the centre.
  Scene scene;
  scene.state.catalogue[5].orbitLongitudeDeg = 270;
  scene.DrawPolar();
  EXPECT_FLOAT_EQ(scene.FromAbove(5).at.y, 358.25f);
  EXPECT_NEAR(scene.FromAbove(5).at.x, 319 + 112.7647, 1e-3);
}

TEST(PolarView, OrbitsRegardlessOfTheEarthViewToggleAndOnlyUpToTheZoomLevel) {
  Scene scene;
  scene.state.view.zoomLevel = 2;
  scene.state.view.orbitsShown = 0;
  scene.DrawPolar();
  // Mimas's orbit (185600 / 238100 of 112.76 pixels = 87.9) and Enceladus's
  // (112.76) on the centre row's left; nothing of Tethys's (139.6) exists.
  EXPECT_EQ(scene.Pixel(kCentreX - 88, kCentreRow), 8);
  EXPECT_EQ(scene.Pixel(kCentreX - 113, kCentreRow), 8);
  EXPECT_EQ(scene.CountInRect(8, 201, 241, 438, 477),
            scene.CountInRect(8, kCentreX - 114, kCentreRow - 114, kCentreX + 114, kCentreRow + 114));
}

}  // namespace
}  // namespace talven
