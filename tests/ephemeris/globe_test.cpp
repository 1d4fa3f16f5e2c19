// The oblate globe's clearances in closed form: points placed by hand
// against a pole along z, the Earth and the Sun looking along the axes.
#include "ephemeris/precise/globe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace talven {
namespace {

const Vector3 kPoleZ{0, 0, 1};
constexpr double kR = saturnEquatorialRadiusKm;
constexpr double kB = saturnPolarRadiusKm;

// The same point for all three tests, as when light time is left out.
MoonPoints At(const Vector3& km) { return {km, km, km}; }

TEST(Globe, ClearanceFromTheOblateLimbIsTheFlagsSign) {
  // The Earth at -x looking along +x, the Sun at -y.
  const GlobeView globe({1, 0, 0}, {0, 1, 0}, kPoleZ);
  const double h = std::sqrt(0.5);
  struct Case {
    const char* what;
    Vector3 moonKm;
    double clearanceRadii;
    bool inFront, behind;
  };
  const Case cases[] = {
      {"on the line, near side", {-300000, 0, 0}, -1, true, false},
      {"on the line, far side", {300000, 0, 0}, -1, false, true},
      {"inside the equatorial limb", {-300000, 0.99 * kR, 0}, -0.01, true, false},
      {"outside the equatorial limb", {-300000, 1.01 * kR, 0}, 0.01, false, false},
      {"half a radius out", {300000, -1.5 * kR, 0}, 0.5, false, false},
      // 58 000 km north: inside a sphere of the equatorial radius, but past
      // the polar radius of 54 364 km.
      {"past the polar limb", {-300000, 0, 58000}, 58000 / kB - 1, false, false},
      {"inside the polar limb", {300000, 0, 54000}, 54000 / kB - 1, false, true},
      // On the limb's ellipse at 45 degrees: y^2/a^2 + z^2/b^2 = 1.
      {"just inside the limb at 45 degrees", {-300000, 0.999 * kR * h, 0.999 * kB * h}, -0.001, true, false},
      {"just outside the limb at 45 degrees", {-300000, 1.001 * kR * h, 1.001 * kB * h}, 0.001, false, false},
  };
  for (const Case& c : cases) {
    const GlobeClearance g = globe.Measure(At(c.moonKm));
    EXPECT_NEAR(g.earthClearanceRadii, c.clearanceRadii, 1e-12) << c.what;
    EXPECT_NEAR(g.beyondFromEarthRadii, c.moonKm[0] / kR, 1e-12) << c.what;
    EXPECT_EQ(g.Transiting(), c.inFront) << c.what;
    EXPECT_EQ(g.Occulted(), c.behind) << c.what;
  }
}

TEST(Globe, TheShadowIsAnOblateCylinderBehindTheGlobe) {
  // The Sun at -y, the Earth at -x.
  const GlobeView globe({1, 0, 0}, {0, 1, 0}, kPoleZ);
  struct Case {
    Vector3 moonKm;
    double clearanceRadii;
    bool eclipsed;
  };
  const Case cases[] = {
      {{0, 500000, 0}, -1, true},
      {{0, 500000, 50000}, 50000 / kB - 1, true},
      {{0, 500000, 56000}, 56000 / kB - 1, false},
      {{0, -500000, 0}, -1, false},  // sunward: its shadow is on the globe, it is lit
      {{61000, 500000, 0}, 61000 / kR - 1, false},
  };
  for (const Case& c : cases) {
    const GlobeClearance g = globe.Measure(At(c.moonKm));
    EXPECT_NEAR(g.sunClearanceRadii, c.clearanceRadii, 1e-12) << c.moonKm[1] << " " << c.moonKm[2];
    EXPECT_EQ(g.Eclipsed(), c.eclipsed) << c.moonKm[1] << " " << c.moonKm[2];
  }
}

TEST(Globe, AMoonsShadowFallsWhereSunlightThroughItMeetsTheGlobe) {
  // Sun and Earth both at -x (opposition): a moon in front casts its shadow
  // on the face the Earth sees, at the sunward point of the spheroid on the
  // line through it.
  const Vector3 along{1, 0, 0};
  const Vector3 moon{-400000, 10000, 20000};
  const double x = kR * std::sqrt(1 - (10000.0 * 10000) / (kR * kR) - (20000.0 * 20000) / (kB * kB));
  const GlobeView opposition(along, along, kPoleZ);
  const GlobeClearance g = opposition.Measure(At(moon));
  ASSERT_TRUE(g.ShadowOnGlobe());
  EXPECT_NEAR(g.shadowOnGlobeKm[0], -x, 1e-6);
  EXPECT_NEAR(g.shadowOnGlobeKm[1], 10000, 1e-6);
  EXPECT_NEAR(g.shadowOnGlobeKm[2], 20000, 1e-6);
  // The cloud top under the moon is that point too.
  const Vector3 top = opposition.CloudTopUnderKm(moon);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(top[k], g.shadowOnGlobeKm[k], 1e-6) << k;

  // Seen from the other side (the Earth at +x), that point is on the far
  // face, x / R beyond the Earth's limb.
  const GlobeClearance farSide = GlobeView({-1, 0, 0}, along, kPoleZ).Measure(At(moon));
  EXPECT_FALSE(farSide.ShadowOnGlobe());
  EXPECT_NEAR(farSide.shadowClearanceRadii, x / kR, 1e-12);
  // Past the polar limb the shadow misses the globe by the sunlight's
  // clearance; a moon behind the globe from the Sun casts none on it, and
  // its clearance stays above a radius on the way there.
  const GlobeClearance past = opposition.Measure(At({-400000, 0, 56000}));
  EXPECT_FALSE(past.ShadowOnGlobe());
  EXPECT_NEAR(past.shadowClearanceRadii, 56000 / kB - 1, 1e-12);
  const GlobeClearance behind = opposition.Measure(At({400000, 0, 0}));
  EXPECT_FALSE(behind.ShadowOnGlobe());
  EXPECT_GE(behind.shadowClearanceRadii, 1);
}

}  // namespace
}  // namespace talven

namespace talven {
namespace {

// With the Earth and the Sun at their distances the lines diverge: the
// globe seen from D hides a point L behind it out to R (1 + L/D) from the
// centre line and covers one L in front only within R (1 - L/D); the
// shadow (rays from the Sun's centre, S away) reaches R (1 + L/S); the
// penumbra's outer edge is where the ray from the Sun's limb nearest the
// globe grazes it. Equatorial points, a ten-thousandth of a radius either
// side of each edge.
TEST(Globe, TrueConesOfSightAndShadow) {
  constexpr double kEarthKm = 1.3e9, kSunKm = 1.43e9, kL = 1.2e6;
  const GlobeView earthOnX({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kEarthKm, kSunKm);
  const GlobeView sunOnX({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, kEarthKm, kSunKm);
  constexpr double kSunRad = 695700.0 / kSunKm;
  // The ray from the Sun's limb (angular radius sunRad as the point sees
  // it, on the side of the globe) past the globe's edge.
  const double penumbraKm = (saturnEquatorialRadiusKm + kSunRad * kSunKm * kL / (kSunKm + kL)) * (1 + kL / kSunKm);
  struct Case {
    const char* what;
    double edgeKm;
    double alongKm;
    int test;  // 0 the Earth's, 1 the Sun's sharp edge, 2 the penumbra
  };
  const Case cases[] = {
      {"behind, from the Earth", kR * (1 + kL / kEarthKm), kL, 0},
      {"in front, from the Earth", kR * (1 - kL / kEarthKm), -kL, 0},
      {"in the shadow", kR * (1 + kL / kSunKm), kL, 1},
      {"in the penumbra", penumbraKm, kL, 2},
  };
  for (const Case& c : cases) {
    for (const double side : {-1.0, 1.0}) {
      const double offKm = c.edgeKm * (1 + side * 1e-4);
      double clearance = 0;
      if (c.test == 0) {
        clearance = earthOnX.Measure(At({c.alongKm, offKm, 0})).earthClearanceRadii;
      } else if (c.test == 1) {
        clearance = sunOnX.Measure(At({c.alongKm, offKm, 0})).sunClearanceRadii;
      } else {
        clearance = sunOnX.PenumbraClearanceRadii({c.alongKm, offKm, 0}, kSunRad);
      }
      EXPECT_EQ(clearance > 0, side > 0) << c.what << " " << side << ": " << clearance;
    }
  }
  // The centre of the sharp edge sees half the Sun.
  EXPECT_NEAR(sunOnX.SunlitFraction({kL, kR * (1 + kL / kSunKm), 0}, kSunRad), 0.5, 0.005);
}

}  // namespace
}  // namespace talven
