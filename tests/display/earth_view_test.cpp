#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "display/observation_screen.h"
#include "display_fixture.h"
#include "ephemeris/calendar.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/sky_model.h"

namespace talven {
namespace {

using testing::DisplayScene;

// The Earth view's centre (319.5, 119.75) lands on pixel (320, 120).
constexpr int kCentreX = 320;
constexpr int kCentreRow = 120;

struct Scene : DisplayScene {
  void DrawEarth() { DrawEarthView(state, screen, Place()); }
};

// Radii the views are built on, from the start scale and the two extremes.
struct ZoomCase {
  float zoomLevel;
  double viewScale;     // pixels per km
  int globeRadius;      // saturnRadiusKm * viewScale, rounded
  int outerRingRadius;  // ringAOuterKm * viewScale + 1, rounded
};

TEST(EarthView, GlobeAndOuterRingOutlineFollowTheZoomLevel) {
  // 12.9 / 29.2 + 1 pixels at the start level, 36.65 at level 1, 1.91 and
  // 5.32 at level 8.
  const ZoomCase cases[] = {
      {5, 2.1389e-4, 13, 30},
      {1, 6.0757e-4, 37, 84},
      {8, 3.1675e-5, 2, 5},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.zoomLevel);
    Scene scene;
    scene.state.view.zoomLevel = c.zoomLevel;
    EXPECT_NEAR(ViewScale(scene.state), c.viewScale, 1e-8);
    scene.DrawEarth();
    // The outermost outline's horizontal ends on the centre row, with black
    // just outside them.
    for (const int side : {-1, 1}) {
      EXPECT_EQ(scene.Pixel(kCentreX + side * c.outerRingRadius, kCentreRow), 8);
      EXPECT_EQ(scene.Pixel(kCentreX + side * (c.outerRingRadius + 1), kCentreRow), 0);
    }
    if (c.globeRadius > 3) {
      // One row below the equator (which is repainted light grey) the globe
      // is light grey out to its limb and black just beyond it.
      int limb = kCentreX;
      while (scene.Pixel(limb + 1, kCentreRow + 1) == 7) ++limb;
      EXPECT_EQ(limb, kCentreX + c.globeRadius);
      EXPECT_EQ(scene.Pixel(limb + 1, kCentreRow + 1), 0);
    } else {
      EXPECT_EQ(scene.Pixel(kCentreX, kCentreRow), 7);
    }
  }
}

// Nearly edge on, the ring outlines are a few rows high; the seed in the
// middle of each ring still lies inside it, so both rings are filled. (Below
// 3 degrees, or beyond zoom level 5, a ring is narrower than the outlines
// one pixel outside its edges, and a seed can meet one.)
TEST(EarthView, RingsAreFilledWhenNearlyEdgeOn) {
  for (float zoomLevel = 1; zoomLevel <= 5; ++zoomLevel) {
    for (float tilt = 3; tilt <= 30; tilt += 0.5F) {
      Scene scene;
      scene.state.view.zoomLevel = zoomLevel;
      scene.state.ephemeris.ringTiltEarthDeg = tilt;
      scene.DrawEarth();
      const double s = ViewScale(scene.state);
      const double middleB = (ringBInnerKm + ringBOuterKm) * s / 2;
      const double middleA = (ringAInnerKm + ringAOuterKm) * s / 2;
      for (const double middle : {-middleA, -middleB, middleB, middleA}) {
        EXPECT_EQ(scene.PixelAt(static_cast<float>(319.5 + middle), 119.75F), 7)
            << "zoom " << zoomLevel << " tilt " << tilt << " seed " << middle;
      }
    }
  }
}

TEST(EarthView, ZoomLevelOutsideTheCatalogueDrawsAtTheNearestLevel) {
  // The main loop never leaves the level outside 1 to 8; a state that does
  // is drawn at the nearest level instead of reading past the catalogue.
  for (const auto& [level, nearest] : {std::pair{0.0f, 1.0f}, std::pair{9.0f, 8.0f}}) {
    Scene outside;
    Scene inside;
    outside.state.view.zoomLevel = level;
    inside.state.view.zoomLevel = nearest;
    EXPECT_EQ(ViewScale(outside.state), ViewScale(inside.state)) << level;
    DrawViews(outside.state, outside.screen, Clear::First);
    DrawViews(inside.state, inside.screen, Clear::First);
    // Level 0 lists no moon in the polar view; beyond 8 it lists all eight.
    if (level > nearest) {
      EXPECT_EQ(outside.CountOnSurface(8), inside.CountOnSurface(8));
    }
  }
}

// Dark grey pixels in the globe's upper and lower half, along the central
// column and a column each side, away from the limb.
struct HalfCounts {
  int upper = 0;
  int lower = 0;
};
HalfCounts DarkGreyInGlobeHalves(const Scene& scene) {
  HalfCounts counts;
  counts.upper = scene.CountInRect(8, kCentreX - 1, kCentreRow - 9, kCentreX + 1, kCentreRow - 1);
  counts.lower = scene.CountInRect(8, kCentreX - 1, kCentreRow + 1, kCentreX + 1, kCentreRow + 9);
  return counts;
}

TEST(EarthView, FarSideOfTheRingsIsHiddenBehindTheGlobe) {
  // A positive tilt puts the far side above the centre: the upper half of the
  // globe is repainted and only the near side's outlines cross the lower
  // half. A negative tilt of the same size swaps the halves.
  for (const float tilt : {20.0f, -20.0f}) {
    SCOPED_TRACE(tilt);
    Scene scene;
    scene.state.ephemeris.ringTiltEarthDeg = tilt;
    scene.DrawEarth();
    const HalfCounts counts = DarkGreyInGlobeHalves(scene);
    const int hidden = tilt > 0 ? counts.upper : counts.lower;
    const int shown = tilt > 0 ? counts.lower : counts.upper;
    EXPECT_EQ(hidden, 0);
    EXPECT_GE(shown, 6);  // the near side's outlines cross each column twice or more
    // The repainted half ends in a dark grey limb one pixel outside the
    // globe; the other half keeps the globe's light grey outline.
    const int side = tilt > 0 ? -1 : 1;
    EXPECT_EQ(scene.Pixel(kCentreX, kCentreRow + side * 13), 8);
    EXPECT_EQ(scene.Pixel(kCentreX, kCentreRow - side * 12), 7);
    // The blue of the first repaint pass never survives.
    EXPECT_EQ(scene.CountOnSurface(1), 0);
  }
}

TEST(EarthView, SameRingEllipsesForBothSignsOfTheTilt) {
  Scene north;
  Scene south;
  north.state.ephemeris.ringTiltEarthDeg = -20;
  north.DrawEarth();
  south.DrawEarth();
  // Outside the globe's box the two pictures differ only by the moons'
  // markers, which stand above the centre for the negative tilt.
  int differences = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inGlobeBox = std::abs(x - kCentreX) <= 14 && std::abs(y - kCentreRow) <= 13;
      if (!inGlobeBox && north.Pixel(x, y) != south.Pixel(x, y) && north.Pixel(x, y) != 15 &&
          south.Pixel(x, y) != 15) {
        ++differences;
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(EarthView, TiltOfExactlyZero) {
  Scene scene;
  scene.state.ephemeris.ringTiltEarthDeg = 0;
  scene.DrawEarth();
  // The repaint seed falls on the black equator, so neither fill changes
  // anything; the half-outline is drawn over the top only.
  EXPECT_EQ(scene.CountOnSurface(1), 0);
  EXPECT_GT(scene.CountInRect(8, kCentreX - 2, kCentreRow - 14, kCentreX + 2, kCentreRow - 10), 0);
  EXPECT_EQ(scene.CountInRect(8, kCentreX - 2, kCentreRow + 1, kCentreX + 2, kCentreRow + 14), 0);
  EXPECT_EQ(scene.Pixel(kCentreX, kCentreRow + 6), 7);
  // The moons stand on the centre row itself.
  EXPECT_FLOAT_EQ(scene.OnTheSky(1).at.y, 119.75f);
}

struct OrbitCase {
  float tilt;
  float orbitsShown;
  int moon;
  bool drawn;
};

TEST(EarthView, OrbitsOnlyWhenShownAndWhenTheirHalfHeightFits) {
  // At the start scale Titan's orbit is 261.3 pixels wide, Hyperion's 317.2
  // and Rhea's 112.8: at a tilt of 20 degrees their half-heights are 89, 108
  // and 39 pixels, within the 119.75 allowed; at 30 degrees Titan's (130.6)
  // and Hyperion's are not, Rhea's (56) still is.
  const OrbitCase cases[] = {
      {20, 1, 6, true}, {20, 1, 7, true}, {20, 1, 5, true},  {20, 0, 6, false},
      {20, 0, 5, false}, {30, 1, 6, false}, {30, 1, 7, false}, {30, 1, 5, true},
      {-30, 1, 6, false}, {-30, 1, 5, true},
  };
  for (const OrbitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tilt " << c.tilt << " shown " << c.orbitsShown << " moon " << c.moon);
    Scene scene;
    scene.state.ephemeris.ringTiltEarthDeg = c.tilt;
    scene.state.view.orbitsShown = c.orbitsShown;
    // Iapetus off the screen, so that its orbit is not drawn along the row.
    scene.state.catalogue[satelliteCount].orbitLongitudeDeg = 90;
    const float viewScale = ViewScale(scene.state);
    scene.DrawEarth();
    const int radius =
        static_cast<int>(std::nearbyint(scene.state.catalogue[c.moon].orbitRadiusKm * static_cast<double>(viewScale)));
    // The orbit's left end on the centre row; the moons stand elsewhere.
    EXPECT_EQ(scene.Pixel(kCentreX - radius, kCentreRow), c.drawn ? 8 : 0);
  }
}

TEST(EarthView, MarkersStandWhereTheCatalogueSays) {
  Scene scene;
  const float longitudes[] = {0, 0, 30, 75, 200, 90, 250, 280, 175};
  for (int i = 1; i <= satelliteCount; ++i) scene.state.catalogue[i].orbitLongitudeDeg = longitudes[i];
  scene.DrawEarth();
  const SatelliteCatalogue& moons = scene.state.catalogue;
  // Mimas at longitude 0 straight below the centre on the near side; Rhea at
  // 90 on the left end of its 112.76-pixel orbit.
  EXPECT_FLOAT_EQ(scene.OnTheSky(1).at.x, 319.5f);
  EXPECT_FLOAT_EQ(scene.OnTheSky(1).at.y, 132.75f);  // INT(39.70 * sin 20) + 119.75
  EXPECT_NEAR(scene.OnTheSky(5).at.x, 319.5 - 112.76, 0.01);
  for (int i = 1; i <= satelliteCount; ++i) {
    SCOPED_TRACE(moons[i].name);
    const float x = scene.OnTheSky(i).at.x;
    const float y = scene.OnTheSky(i).at.y;
    ASSERT_TRUE(x >= 0 && x <= 639 && y >= 0 && y < 239.5f);
    // Rhea and Titan are circles of radius 1, the others single pixels.
    EXPECT_EQ(scene.PixelAt(x, y - moons[i].markerRadius), 15);
  }
  EXPECT_EQ(scene.PixelAt(scene.OnTheSky(1).at.x, scene.OnTheSky(1).at.y + 1), 0);
}

TEST(EarthView, NegativeTiltPutsTheNearSideAboveTheCentre) {
  Scene scene;
  scene.state.ephemeris.ringTiltEarthDeg = -20;
  scene.DrawEarth();
  for (int i = 1; i < satelliteCount; ++i) {
    EXPECT_LT(scene.OnTheSky(i).at.y, 119.75f) << scene.state.catalogue[i].name;
  }
  // Mimas's marker, just above the globe, is drawn.
  EXPECT_EQ(scene.PixelAt(scene.OnTheSky(1).at.x, scene.OnTheSky(1).at.y), 15);
}

TEST(EarthView, MarkerTestUsesThePolarBoxEdgeNotTheFrame) {
  // Titan at longitude 0 with a steep tilt: INT(261.3 * sin 70) + 119.75 =
  // 364.75 lies below the line y = 239.5 and is not drawn; at a tilt of 27
  // degrees (118.62 + 119.75 = 237.75) it stands in the strip between the
  // frame and the polar box and is drawn.
  for (const auto& [tilt, drawn] : {std::pair{70.0f, false}, std::pair{27.0f, true}}) {
    SCOPED_TRACE(tilt);
    Scene scene;
    scene.state.ephemeris.ringTiltEarthDeg = tilt;
    scene.DrawEarth();
    const MoonPlacement& titan = scene.OnTheSky(6);
    EXPECT_EQ(titan.at.y < 239.5f, drawn);
    // Nor does the blink draw it there.
    EXPECT_EQ(titan.blinks, drawn);
    EXPECT_EQ(scene.CountInRect(15, 318, 232, 322, 479), drawn ? 4 : 0);  // a circle of radius 1
  }
}

// Iapetus on its own plane, with no tilt and no turn, runs along the centre
// row (x = 319.5 + u) or, turned by 90 degrees, along the centre column
// (y = 119.75 - u). The helpers search the orbit radius that puts the moon
// exactly on a bound, through the view's own placement.
struct IapetusBound {
  const char* name;
  float skyRotationDeg;
  float longitudeDeg;
  bool alongX;
  float bound;
  float beyondSign;  // which way "beyond" lies from the bound
};

float IapetusCoordinate(const IapetusBound& b, float radiusKm, Scene& scene) {
  scene.state.catalogue[satelliteCount].orbitRadiusKm = radiusKm;
  scene.screen.ClearScreen();
  scene.DrawEarth();
  const MoonPlacement& iapetus = scene.OnTheSky(satelliteCount);
  return b.alongX ? iapetus.at.x : iapetus.at.y;
}

TEST(EarthView, IapetusIsDrawnOnItsBoundsAndNotBeyond) {
  const IapetusBound bounds[] = {
      {"x = xMax", 0, 270, true, 639, 1},
      {"x = 0", 0, 90, true, 0, -1},
      {"y = 0", 90, 270, false, 0, -1},
      {"y = yMax / 2", 90, 90, false, 239.5f, 1},
  };
  for (const IapetusBound& b : bounds) {
    SCOPED_TRACE(b.name);
    Scene scene;
    scene.state.ephemeris.iapetusSkyRotationDeg = b.skyRotationDeg;
    scene.state.catalogue[satelliteCount].orbitLongitudeDeg = b.longitudeDeg;
    scene.state.view.orbitsShown = 1;
    const double viewScale = ViewScale(scene.state);
    const double centre = b.alongX ? 319.5 : 119.75;
    const auto beyond = [&](float radius) { return (IapetusCoordinate(b, radius, scene) - b.bound) * b.beyondSign > 0; };
    // The radius whose offset reaches the bound, then float steps to the
    // last radius that keeps the moon on the bound or inside it: the
    // placement reaches the bound itself where the arithmetic allows
    // (x = xMax, x = 0, y = yMax / 2), else the nearest value inside.
    float inside = static_cast<float>(std::fabs(b.bound - centre) / viewScale);
    for (int step = 0; step < 200 && beyond(inside); ++step) inside = std::nextafter(inside, 0.0f);
    float outside = inside;
    for (int step = 0; step < 200 && !beyond(outside); ++step) {
      inside = outside;
      outside = std::nextafter(outside, std::numeric_limits<float>::max());
    }
    ASSERT_FALSE(beyond(inside));
    ASSERT_TRUE(beyond(outside));

    // Without Iapetus at all (far off), for comparison.
    Scene without;
    without.state.ephemeris.iapetusSkyRotationDeg = b.skyRotationDeg;
    without.state.catalogue[satelliteCount].orbitLongitudeDeg = b.longitudeDeg;
    without.state.view.orbitsShown = 1;
    IapetusCoordinate(b, 1e9f, without);

    // On the bound: the marker and the orbit chain.
    const float at = IapetusCoordinate(b, inside, scene);
    EXPECT_NEAR(at, b.bound, 1e-4);
    if (b.bound != 0 || b.alongX) {
      EXPECT_EQ(at, b.bound);
    }
    const MoonPlacement& iapetus = scene.OnTheSky(satelliteCount);
    EXPECT_EQ(scene.PixelAt(iapetus.at.x, iapetus.at.y), 15);
    EXPECT_GT(scene.CountOnSurface(8), without.CountOnSurface(8));

    // Just beyond: the picture is the one without Iapetus, orbit included.
    IapetusCoordinate(b, outside, scene);
    int differences = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) differences += scene.Pixel(x, y) != without.Pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differences, 0);
  }
}

TEST(EarthView, IapetusOrbitOnlyWithOrbitsShown) {
  Scene shown;
  Scene hidden;
  for (Scene* scene : {&shown, &hidden}) {
    scene->state.ephemeris.iapetusTiltEarthDeg = 15;
    scene->state.ephemeris.iapetusSkyRotationDeg = 10;
    scene->state.view.zoomLevel = 8;  // the whole orbit on the screen
  }
  shown.state.view.orbitsShown = 1;
  shown.DrawEarth();
  hidden.DrawEarth();
  // The chain's left end, 112.76 pixels from the centre, turned by 10
  // degrees to (208.5, 139.3): nothing there without orbits.
  EXPECT_GT(shown.CountInRect(8, 200, 130, 215, 148), 0);
  EXPECT_EQ(hidden.CountInRect(8, 200, 130, 215, 148), 0);
}

TEST(EarthView, IapetusOrbitStopsAtThePolarBoxEdge) {
  // Level 6: Iapetus's orbit is 328.6 pixels wide and, tilted by 60
  // degrees, runs down to y = 404, far into the polar view's half. At
  // longitude 75 the moon itself is in the Earth view (2.1, 192.75), so the
  // orbit is drawn, but no segment with an end on or below y = 239.5.
  Scene scene;
  scene.state.view.zoomLevel = 6;
  scene.state.view.orbitsShown = 1;
  scene.state.ephemeris.iapetusTiltEarthDeg = 60;
  scene.state.catalogue[satelliteCount].orbitLongitudeDeg = 75;
  scene.DrawEarth();
  const MoonPlacement& iapetus = scene.OnTheSky(satelliteCount);
  ASSERT_NEAR(iapetus.at.x, 2.1, 0.1);
  ASSERT_FLOAT_EQ(iapetus.at.y, 192.75f);
  EXPECT_GT(scene.CountInRect(8, 0, 150, 639, 239), 0);
  EXPECT_EQ(scene.CountInRect(8, 0, 240, 639, 479), 0);
}

TEST(EarthView, FarOffCoordinatesAreClipped) {
  // Level 1: Iapetus's orbit is about 2163 pixels in radius and the outer
  // moons' markers lie far off the screen.
  Scene scene;
  scene.state.view.zoomLevel = 1;
  scene.state.view.orbitsShown = 1;
  scene.state.ephemeris.ringTiltEarthDeg = 3;
  for (int i = 1; i <= satelliteCount; ++i) scene.state.catalogue[i].orbitLongitudeDeg = 90;
  scene.DrawEarth();
  EXPECT_LT(scene.OnTheSky(7).at.x, -500);
  // Mimas's orbit (112.76 pixels) is still drawn: its half-height is small.
  EXPECT_EQ(scene.Pixel(kCentreX + 113, kCentreRow), 8);
}

// With the orbits shown (the key "o") the precise Earth view draws each
// moon's true orbit through its points 2 degrees of mean longitude apart,
// the ring frame of the model's own record turning them onto the sky. 9 July
// 2019, near opposition, the south face turned 24 degrees to the Earth: at
// the start level the orbits of Mimas to Titan fit the view.
TEST(PreciseEarthView, TrueOrbitsWithTheOrbitsShown) {
  Scene with;
  Scene without;
  for (Scene* scene : {&with, &without}) {
    SetUniversalMoment(scene->state.clock, UniversalMoment{2019, 7, 9, 12, 0});
    ComputeSky(scene->state, SkyModel::Precise);
  }
  with.state.view.orbitsShown = 1;
  with.DrawEarth();
  without.DrawEarth();

  const PreciseEphemeris precise = ComputePreciseEphemeris(with.state.ephemeris.julianDate);
  const RingFrame frame(precise);
  const double s = ViewScale(with.state);
  constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(with.state.catalogue[i].name);
    const PreciseMoon& moon = precise.moons[static_cast<std::size_t>(i - 1)];
    int onBlackSky = 0;
    for (int k = 0; k <= 180; k += 3) {
      const RingFramePoint p = frame.Of(OrbitPointKm(moon, moon.meanLongitudeRad + static_cast<double>(k) * 2 * kRadPerDeg));
      const float x = static_cast<float>(319.5f + p.majorKm * s);
      const float y = static_cast<float>(std::floor(p.minorKm * s) + 119.75f);
      // Where the picture without orbits shows black sky, away from the
      // globe, the rings and the other moons' markers.
      if (without.PixelAt(x, y) != 0) continue;
      EXPECT_EQ(with.PixelAt(x, y), 8) << "point " << k;
      ++onBlackSky;
    }
    EXPECT_GT(onBlackSky, 20);
  }
  // Without the key, no orbit: the Earth view's dark grey is the rings'
  // and the globe's alone, as in a picture of the same moment in which the
  // moons stand elsewhere.
  EXPECT_LT(without.CountInRect(8, 0, 0, 639, 239), with.CountInRect(8, 0, 0, 639, 239) / 4);
}

}  // namespace
}  // namespace talven
