// The mutual events' types and the fall of the two moons' light, on discs
// placed by hand: each boundary between the types on either side.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "planning/mutual_geometry.h"

namespace talven {
namespace {

TEST(MutualGeometry, OccultationTypesAndShares) {
  const struct {
    double separationKm, frontKm, backKm;
    MutualType type;
    double share;
  } cases[] = {
      {0, 600, 500, MutualType::Total, 1},          // the front disc covers the back one
      {99, 600, 500, MutualType::Total, 1},         // still, its edge 1 km inside
      {101, 600, 500, MutualType::Partial, -1},     // the back disc's edge shows
      {0, 250, 500, MutualType::Annular, 0.25},     // a ring of the back disc round the front
      {249, 250, 500, MutualType::Annular, 0.25},
      {751, 250, 500, MutualType::Partial, 0},      // apart: no share
  };
  for (const auto& c : cases) {
    PairOccultation g;
    g.separationKm = c.separationKm;
    g.frontRadiusKm = c.frontKm;
    g.backRadiusKm = c.backKm;
    EXPECT_EQ(OccultationType(g), c.type) << c.separationKm;
    if (c.share >= 0) {
      EXPECT_NEAR(CoveredShare(g), c.share, 1e-12) << c.separationKm;
    }
  }
  // Two equal discs half a radius apart share 2 acos(1/4) - sqrt(15)/8 of
  // a disc's area over pi.
  PairOccultation half;
  half.separationKm = 50;
  half.frontRadiusKm = half.backRadiusKm = 100;
  EXPECT_NEAR(CoveredShare(half), (2 * std::acos(0.25) - std::sqrt(15.0) / 8) / std::numbers::pi, 1e-12);
}

TEST(MutualGeometry, EclipseTypesAndLightLost) {
  // A caster of 500 km, the target 200 000 km behind it, the Sun's disc of
  // 5e-4 rad: there the umbra's radius is 400 km, the penumbra's 600.
  PairEclipse g;
  g.casterRadiusKm = 500;
  g.behindKm = 200000;
  g.sunRadiusRad = 5e-4;
  const double widening = g.behindKm * std::tan(g.sunRadiusRad);
  g.umbraRadiusKm = g.casterRadiusKm - widening;
  g.penumbraRadiusKm = g.casterRadiusKm + widening;
  const struct {
    double separationKm, targetKm;
    MutualType type;
  } cases[] = {
      {0, 250, MutualType::Total},        // wholly in the umbra
      {200, 250, MutualType::Partial},    // part in it
      {651, 250, MutualType::Penumbral},  // the umbra's edge missed by a km
      {1e4, 250, MutualType::Penumbral},
  };
  for (const auto& c : cases) {
    g.separationKm = c.separationKm;
    g.targetRadiusKm = c.targetKm;
    EXPECT_EQ(EclipseType(g), c.type) << c.separationKm;
  }
  g.targetRadiusKm = 250;
  g.separationKm = 0;
  EXPECT_NEAR(EclipsedShare(g), 1, 1e-9);
  g.separationKm = 851;  // past the penumbra
  EXPECT_EQ(EclipsedShare(g), 0);
  // Past the umbra's tip every point of a small target sees the Sun as a
  // ring round the caster: annular, the light lost the caster's share of
  // the Sun's disc.
  g.behindKm = 2e6;
  g.umbraRadiusKm = g.casterRadiusKm - g.behindKm * std::tan(g.sunRadiusRad);
  g.penumbraRadiusKm = g.casterRadiusKm + g.behindKm * std::tan(g.sunRadiusRad);
  g.separationKm = 0;
  g.targetRadiusKm = 100;
  EXPECT_EQ(EclipseType(g), MutualType::Annular);
  const double sunKm = g.behindKm * std::tan(g.sunRadiusRad);
  EXPECT_NEAR(EclipsedShare(g), (500.0 * 500.0) / (sunKm * sunKm), 1e-9);
}

TEST(MutualGeometry, TwoMoonsLightTogether) {
  // Equal moons, one wholly hidden: half the light, 0.753 magnitudes.
  EXPECT_NEAR(CombinedMagnitudeDrop(10, 10, 1), 2.5 * std::log10(2.0), 1e-12);
  // A target five magnitudes fainter loses a hundredth of the light.
  EXPECT_NEAR(CombinedMagnitudeDrop(15, 10, 1), -2.5 * std::log10(1 - 0.01 / 1.01), 1e-12);
  // A target in Saturn's umbra has no light to lose.
  EXPECT_EQ(CombinedMagnitudeDrop(std::numeric_limits<double>::infinity(), 10, 1), 0);
}

}  // namespace
}  // namespace talven
