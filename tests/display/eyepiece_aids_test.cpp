// The aids at the eyepiece over the Earth view: the moons' names beside
// them, the eyepiece's field about Saturn, the scale, read back from the
// pixels of real moments in both models.
#include "display/eyepiece_aids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/data_table.h"
#include "display/observation_screen.h"
#include "display_fixture.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/sky_model.h"
#include "model/eyepiece_field.h"
#include "shell/moment.h"

namespace talven {
namespace {

using testing::DisplayScene;

struct Moment {
  UniversalMoment when;
  SkyModel model;
  Orientation orientation;
};

// Twelve moments over 44 years, a ring-plane crossing (2009, 2025) and the
// rings wide open (2003, 2017, 2032) among them, each model and orientation
// four times and every pair of them twice.
std::vector<Moment> TwelveMoments() {
  const Orientation orientations[] = {Orientation::Inverted, Orientation::Mirrored, Orientation::Direct};
  std::vector<Moment> moments;
  for (int i = 0; i < 12; ++i) {
    const UniversalMoment when{static_cast<float>(2003 + i * 4 - (i % 3)), static_cast<float>(i % 12 + 1),
                               static_cast<float>(3 + i * 2), static_cast<float>((i * 7) % 24), 0};
    moments.push_back({when, i % 2 == 0 ? SkyModel::Classic : SkyModel::Precise, orientations[i % 3]});
  }
  return moments;
}

void Prepare(DisplayScene& scene, const Moment& moment, int zoom) {
  SetUniversalMoment(scene.state.clock, moment.when);
  ComputeSky(scene.state, moment.model);
  scene.state.choices.orientation = moment.orientation;
  scene.state.view.zoomLevel = static_cast<float>(zoom);
}

std::string Describe(const Moment& moment, int zoom) {
  char text[96];
  std::snprintf(text, sizeof text, "%04.0f-%02.0f-%02.0f %02.0fh %s %d zoom %d", moment.when.year, moment.when.month,
                moment.when.day, moment.when.hour, moment.model == SkyModel::Classic ? "classic" : "precise",
                static_cast<int>(moment.orientation), zoom);
  return text;
}

// Whether any pixel of the moon's marker still shows its colour.
bool MarkerVisible(const DisplayScene& scene, const MoonPlacement& moon) {
  const int x = static_cast<int>(std::nearbyint(moon.at.x));
  const int y = static_cast<int>(std::nearbyint(moon.at.y));
  const int r = AsIndex(moon.radius);
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      const int px = x + dx;
      const int py = y + dy;
      if (px < 0 || py < 0 || px >= platform::kSurfaceWidth || py >= platform::kSurfaceHeight) continue;
      if (scene.Pixel(px, py) == AsIndex(moon.colour)) return true;
    }
  }
  return false;
}

// With the labels on, the pixels that differ from the picture without them
// are the labels' and the scale's alone. Each label's pixels lie inside its
// box, the nearest within 30 pixels of its moon's marker, and none touches
// (in the eight neighbours) a pixel of the picture without labels (globe,
// rings, markers, shadows, frame; the orbits are off) or of another label.
// A labelled moon's marker is seen: the globe hides none that is labelled.
TEST(MoonLabels, StandBesideTheirMoonsAndTouchNothing) {
  int labelled = 0;
  int seen = 0;
  int shortened = 0;
  for (const Moment& moment : TwelveMoments()) {
    for (const int zoom : {1, 4, 8}) {
      SCOPED_TRACE(Describe(moment, zoom));
      DisplayScene off;
      DisplayScene on;
      Prepare(off, moment, zoom);
      Prepare(on, moment, zoom);
      on.state.choices.labels = Labels::On;
      DrawViews(off.state, off.screen, Clear::First);
      DrawViews(on.state, on.screen, Clear::First);
      const MoonLabels labels = PlaceLabels(on.state, ViewScale(on.state));

      // Which label each pixel belongs to: 0 for none.
      std::vector<int> owner(platform::kSurfaceWidth * platform::kSurfaceHeight, 0);
      std::vector<double> nearest(satelliteCount + 1, 1e9);
      std::vector<int> count(satelliteCount + 1, 0);
      for (int y = 0; y < platform::kSurfaceHeight; ++y) {
        for (int x = 0; x < platform::kSurfaceWidth; ++x) {
          if (on.Pixel(x, y) == off.Pixel(x, y)) continue;
          if (on.Pixel(x, y) == kScaleColour) continue;
          ASSERT_EQ(on.Pixel(x, y), kLabelColour) << "at " << x << ", " << y;
          int found = 0;
          for (int i = 1; i <= satelliteCount; ++i) {
            const MoonLabel& label = labels[static_cast<std::size_t>(i)];
            const platform::PixelBox& box = label.ink;
            if (label.shown && x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) {
              EXPECT_EQ(found, 0) << "labels overlap at " << x << ", " << y;
              found = i;
            }
          }
          ASSERT_NE(found, 0) << "a label's pixel outside every label at " << x << ", " << y;
          owner[static_cast<std::size_t>(y * platform::kSurfaceWidth + x)] = found;
          const MoonPlacement& moon = on.state.placements.earth[static_cast<std::size_t>(found)];
          const double distance = std::hypot(static_cast<double>(x) - moon.at.x, static_cast<double>(y) - moon.at.y);
          nearest[static_cast<std::size_t>(found)] = std::min(nearest[static_cast<std::size_t>(found)], distance);
          ++count[static_cast<std::size_t>(found)];
        }
      }
      for (int y = 1; y + 1 < platform::kSurfaceHeight; ++y) {
        for (int x = 1; x + 1 < platform::kSurfaceWidth; ++x) {
          const int mine = owner[static_cast<std::size_t>(y * platform::kSurfaceWidth + x)];
          if (mine == 0) continue;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              EXPECT_EQ(off.Pixel(x + dx, y + dy), 0) << "label " << mine << " at " << x << ", " << y << " touches";
              const int other = owner[static_cast<std::size_t>((y + dy) * platform::kSurfaceWidth + x + dx)];
              EXPECT_TRUE(other == 0 || other == mine) << "labels " << mine << " and " << other << " touch";
            }
          }
        }
      }
      for (int i = 1; i <= satelliteCount; ++i) {
        const MoonLabel& label = labels[static_cast<std::size_t>(i)];
        const MoonPlacement& moon = on.state.placements.earth[static_cast<std::size_t>(i)];
        const bool visible = moon.marker != MarkerDrawn::No && AsIndex(on.state.catalogue[i].eclipsed) == 0 &&
                             MarkerVisible(off, moon);
        const bool inView = moon.at.x > 8 && moon.at.x < 631 && moon.at.y > 16 && moon.at.y < 223;
        if (visible && inView) ++seen;
        if (!label.shown) continue;
        ++labelled;
        if (label.text.size() == 2) ++shortened;
        EXPECT_TRUE(visible) << on.state.catalogue[i].name << " labelled, its marker unseen";
        EXPECT_GT(count[static_cast<std::size_t>(i)], 0) << on.state.catalogue[i].name;
        EXPECT_LE(nearest[static_cast<std::size_t>(i)], 30) << on.state.catalogue[i].name;
      }
    }
  }
  std::printf("labels: %d of %d moons seen inside the view, %d of them by two letters\n", labelled, seen, shortened);
  // Most moons seen get a name; the ones crowded against the rings at the
  // widest zoom may not.
  EXPECT_GT(labelled, seen * 3 / 4);
}

// The scale's pixels per arcsecond read from the screens themselves:
// Saturn's equatorial diameter in pixels (the globe's radius times two)
// against its angular size as the data page prints it.
double PixelsPerArcsecFromTheDataPage(DisplayScene& scene) {
  platform::Screen page;
  page.SetGraphicsMode();
  DrawDataTable(scene.state, page);
  const std::string text = page.TextAsUtf8();
  const std::size_t at = text.find("Angular Size of Saturn :");
  EXPECT_NE(at, std::string::npos);
  const double arcsec = std::stod(text.substr(at + 24));
  return 2.0 * saturnRadiusKm * ViewScale(scene.state) / arcsec;
}

// At every zoom, a field chosen to be some 100 pixels in radius draws a
// circle of half the field times the data page's scale, within a pixel, on
// the row through Saturn's centre, both sides; the scale's bar is its
// round number of arcseconds long at the same scale.
TEST(EyepieceField, CircleAndScaleAtTheViewsOwnScale) {
  for (int zoom = 1; zoom <= satelliteCount; ++zoom) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    DisplayScene scene;
    SetUniversalMoment(scene.state.clock, UniversalMoment{2027, 1, 15, 22, 0});
    ComputeSky(scene.state, SkyModel::Classic);
    scene.state.view.zoomLevel = static_cast<float>(zoom);
    // Every moon far to the west, off the row's far ends.
    for (int i = 1; i <= satelliteCount; ++i) scene.state.catalogue[i].orbitLongitudeDeg = 90;
    const double pixelsPerArcsec = PixelsPerArcsecFromTheDataPage(scene);
    const double fieldArcmin = std::round(2 * (100 + zoom) / pixelsPerArcsec / 60 * 10) / 10;
    scene.state.choices.fieldArcmin = static_cast<float>(fieldArcmin);
    DrawViews(scene.state, scene.screen, Clear::First);

    const double expected = fieldArcmin * 60 / 2 * pixelsPerArcsec;
    int left = -1;
    int right = -1;
    for (int x = 4; x <= 634; ++x) {
      if (scene.Pixel(x, 120) != kFieldColour) continue;
      if (left < 0) left = x;
      right = x;
    }
    ASSERT_GE(left, 0);
    EXPECT_NEAR(319.5 - left, expected, 1.0);
    EXPECT_NEAR(right - 319.5, expected, 1.0);
    EXPECT_NEAR(FieldRadiusPx(scene.state, ViewScale(scene.state)), expected, 0.1);

    // The bar from tick to tick in the lower left corner.
    const ScaleBar bar = ScaleBarFor(pixelsPerArcsec);
    int barLeft = -1;
    int barRight = -1;
    for (int x = 0; x < platform::kSurfaceWidth; ++x) {
      if (scene.Pixel(x, 219) != kScaleColour) continue;
      if (barLeft < 0) barLeft = x;
      barRight = x;
    }
    EXPECT_NEAR(barRight - barLeft, bar.arcsec * pixelsPerArcsec, 1.0);
    EXPECT_LE(barRight - barLeft, 150);
    EXPECT_GE(barRight - barLeft, 25);
  }
}

// 10" at the closest zoom, 5' at the widest: the longest round step whose
// bar is no longer than 150 pixels, its length rounded.
TEST(EyepieceField, ScaleTakesTheLongestRoundStepThatFits) {
  const struct {
    double pixelsPerArcsec;
    int arcsec;
    const char* text;
    int lengthPx;
  } cases[] = {
      {5.06, 10, "10\"", 51}, {4.9, 30, "30\"", 147}, {5.0, 30, "30\"", 150}, {2.6, 30, "30\"", 78},
      {2.4, 60, "1'", 144},    {1.0, 120, "2'", 120},   {0.21, 300, "5'", 63},   {0.01, 300, "5'", 3},
      {20, 10, "10\"", 200},
  };
  for (const auto& c : cases) {
    const ScaleBar bar = ScaleBarFor(c.pixelsPerArcsec);
    EXPECT_EQ(bar.arcsec, c.arcsec) << c.pixelsPerArcsec;
    EXPECT_EQ(bar.text, c.text) << c.pixelsPerArcsec;
    EXPECT_EQ(bar.lengthPx, c.lengthPx) << c.pixelsPerArcsec;
  }
}

// Which moons stand outside a field centred on Saturn, against the precise
// model's own offsets in arcseconds: fields a tenth wider and narrower than
// each moon's distance from the centre put it inside and outside.
TEST(EyepieceField, MoonsOutsideTheFieldByTheirDistanceInArcseconds) {
  DisplayScene scene;
  SetUniversalMoment(scene.state.clock, UniversalMoment{2027, 1, 15, 22, 0});
  ComputeSky(scene.state, SkyModel::Precise);
  scene.state.view.zoomLevel = 8;
  const PreciseEphemeris precise = ComputePreciseEphemeris(scene.state.ephemeris.julianDate);
  for (int i = 1; i <= satelliteCount; ++i) {
    const PreciseMoon& moon = precise.moons[static_cast<std::size_t>(i - 1)];
    const double distanceArcsec = std::hypot(moon.eastArcsec, moon.northArcsec);
    SCOPED_TRACE(scene.state.catalogue[i].name + " at " + std::to_string(distanceArcsec) + "\"");
    for (const double share : {0.9, 1.1}) {
      scene.state.choices.fieldArcmin = static_cast<float>(2 * distanceArcsec * share / 60);
      const std::vector<int> outside = MoonsOutsideField(scene.state);
      const bool listed = std::find(outside.begin(), outside.end(), i) != outside.end();
      EXPECT_EQ(listed, share < 1) << "field " << scene.state.choices.fieldArcmin << "'";
    }
  }
  scene.state.choices.fieldArcmin = 0;
  EXPECT_TRUE(MoonsOutsideField(scene.state).empty());
  EXPECT_EQ(OutsideFieldText(scene.state), "");
  scene.state.choices.fieldArcmin = kLargestFieldArcmin;
  EXPECT_EQ(OutsideFieldText(scene.state), "Every moon inside the 1200.0' field");
}

// Off, the aids change nothing: the same pixels as a scene that never had
// them, and a drawing over the screen leaves the markers of the minute
// before as the design does. On, a drawing over the screen starts the view
// afresh, so that no name stays where its moon was.
TEST(EyepieceAids, OffChangeNothingOnLeaveNoOldLabels) {
  DisplayScene scene;
  SetUniversalMoment(scene.state.clock, UniversalMoment{2027, 1, 15, 22, 0});
  ComputeSky(scene.state, SkyModel::Classic);
  DrawViews(scene.state, scene.screen, Clear::First);
  SetUniversalMoment(scene.state.clock, UniversalMoment{2027, 1, 16, 10, 0});
  ComputeSky(scene.state, SkyModel::Classic);
  DrawViews(scene.state, scene.screen, Clear::No);
  DisplayScene fresh;
  fresh.state = scene.state;
  DrawViews(fresh.state, fresh.screen, Clear::First);
  int stale = 0;
  for (int y = 0; y < 232; ++y) {
    for (int x = 0; x < platform::kSurfaceWidth; ++x) stale += scene.Pixel(x, y) != fresh.Pixel(x, y) ? 1 : 0;
  }
  EXPECT_GT(stale, 0) << "the half-day's old markers stay without the aids";
  EXPECT_EQ(scene.CountOnSurface(kLabelColour), 0);

  scene.state.choices.labels = Labels::On;
  fresh.state.choices.labels = Labels::On;
  SetUniversalMoment(scene.state.clock, UniversalMoment{2027, 1, 15, 22, 0});
  ComputeSky(scene.state, SkyModel::Classic);
  DrawViews(scene.state, scene.screen, Clear::First);
  SetUniversalMoment(scene.state.clock, UniversalMoment{2027, 1, 16, 10, 0});
  ComputeSky(scene.state, SkyModel::Classic);
  DrawViews(scene.state, scene.screen, Clear::No);
  DrawViews(fresh.state, fresh.screen, Clear::First);
  for (int y = 0; y < 232; ++y) {
    for (int x = 0; x < platform::kSurfaceWidth; ++x) {
      ASSERT_EQ(scene.Pixel(x, y), fresh.Pixel(x, y)) << "at " << x << ", " << y;
    }
  }
  EXPECT_GT(fresh.CountOnSurface(kLabelColour), 0);
}

}  // namespace
}  // namespace talven
