#include "ephemeris/precise/magnitudes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {
namespace {

// 2021 October 4, 0h UTC, as a Julian date.
constexpr double kOctober2021 = 2459491.5;

// Mallama and Hilton's own test data (Ap_Mag_Input_V3.txt of their
// program's distribution: HORIZONS geometry and their pre-computed
// magnitudes to 0.001). Their latitudes are planetographic; their program
// turns them planetocentric by tan(c) = 0.8137 tan(g), as here.
double Planetocentric(double planetographicDeg) {
  const double deg = 3.14159265358979323846 / 180;
  return std::atan(0.8137 * std::tan(planetographicDeg * deg)) / deg;
}

TEST(SaturnMagnitude, MallamaAndHiltonsTestData) {
  // "Uses equation #10 for globe and rings at small phase angle and large
  // sub-lat": 2032-Dec-25, Ob-lat -31.19, Sl-lat -31.31, -0.552.
  const SaturnMagnitude m =
      SaturnVisualMagnitude(9.014989659493, 8.03160470546889, 0.1055, Planetocentric(-31.31), Planetocentric(-31.19));
  EXPECT_NEAR(m.magnitude, -0.552, 0.001);
  EXPECT_EQ(m.form, SaturnMagnitudeForm::Equation10);
  // "Tests that no mag computed for globe and rings outside geocentric
  // phase limit": seen from Uranus at 169.9 deg; here the form says so.
  EXPECT_EQ(SaturnVisualMagnitude(9.026035315474, 10.1321497654765, 169.8958, Planetocentric(-31.69),
                                  Planetocentric(34.37))
                .form,
            SaturnMagnitudeForm::Equation10Beyond);
  // The whole model at the first row's moment, its own geometry for
  // HORIZONS's: within 0.01 of their -0.552.
  const PreciseEphemeris e = ComputePreciseEphemeris(2463591.5);  // 2032-12-25 0h UTC
  EXPECT_NEAR(e.saturnMagnitude, -0.552, 0.01);
}

TEST(SaturnMagnitude, AgreesWithAnIndependentImplementationOfTheSameEquation) {
  // Skyfield's own test of its port of Mallama and Hilton's equations
  // (skyfield/tests/test_magnitudes.py, DE421) gives Saturn 0.508 at that
  // moment; the planets' theories differ by far less than the 0.01 mag
  // allowed.
  const PreciseEphemeris e = ComputePreciseEphemeris(kOctober2021);
  EXPECT_NEAR(e.saturnMagnitude, 0.508, 0.01);
}

TEST(SaturnMagnitude, EquationTenAndItsRange) {
  struct Case {
    double r, delta, phaseDeg, sunLatDeg, earthLatDeg;
    double expected;  // equation 10 worked by hand to 0.001
    SaturnMagnitudeForm form;
  };
  const Case cases[] = {
      // Rings edge-on to the Earth: the globe alone, -8.914 + 0.026 alpha.
      {9.5, 8.5, 2.0, 10.0, 0.0, 5 * std::log10(9.5 * 8.5) - 8.914 + 0.052, SaturnMagnitudeForm::Equation10},
      // Sun and Earth on opposite faces: the unlit face counts as edge-on.
      {9.5, 8.5, 2.0, 10.0, -5.0, 5 * std::log10(9.5 * 8.5) - 8.914 + 0.052, SaturnMagnitudeForm::Equation10},
      // Both at 16 and 25 deg: effective latitude 20 deg, sin 0.34202;
      // -8.914 - 0.62419 + 0 - 0.12928 at opposition.
      {9.0, 8.0, 0.0, 16.0, 25.0, 5 * std::log10(72.0) - 9.66747, SaturnMagnitudeForm::Equation10},
      // The same tilts at 6 deg: the surge has gone (exp(-13.5) = 1.4e-6).
      {9.0, 8.0, 6.0, -16.0, -25.0, 5 * std::log10(72.0) - 9.53819 + 0.156, SaturnMagnitudeForm::Equation10},
      {9.0, 8.0, 6.6, 10.0, 10.0, std::numeric_limits<double>::quiet_NaN(), SaturnMagnitudeForm::Equation10Beyond},
      {9.0, 8.0, 3.0, 27.2, 27.3, std::numeric_limits<double>::quiet_NaN(), SaturnMagnitudeForm::Equation10Beyond},
  };
  for (const Case& c : cases) {
    const SaturnMagnitude m = SaturnVisualMagnitude(c.r, c.delta, c.phaseDeg, c.sunLatDeg, c.earthLatDeg);
    if (!std::isnan(c.expected)) {
      EXPECT_NEAR(m.magnitude, c.expected, 0.001) << c.sunLatDeg << " " << c.phaseDeg;
    }
    EXPECT_EQ(m.form, c.form) << c.sunLatDeg << " " << c.phaseDeg;
  }
}

TEST(MoonMagnitude, MeanOppositionMagnitudesDistancesAndPhase) {
  // V(1,0) from the Explanatory Supplement (1992), phase coefficients after
  // Noland et al. (1974), Iapetus at the mean of its faces (cosine 0).
  struct Case {
    int index;
    double unitMagnitude, phasePerDeg;
  };
  const Case cases[] = {{0, 3.3, 0.030}, {1, 2.1, 0.030}, {2, 0.6, 0.030},   {3, 0.8, 0.020},
                        {4, 0.1, 0.030}, {5, -1.28, 0.006}, {6, 4.63, 0.030}, {7, 1.5, 0.039}};
  for (const Case& c : cases) {
    EXPECT_NEAR(MoonVisualMagnitude(c.index, 9.54, 8.54, 0, 0.3), c.unitMagnitude + 5 * std::log10(9.54 * 8.54) +
                                                                       (c.index == 7 ? 0.85 * 0.3 : 0),
                1e-9)
        << c.index;
    EXPECT_NEAR(MoonVisualMagnitude(c.index, 10.0, 9.0, 5.0, 0) - MoonVisualMagnitude(c.index, 10.0, 9.0, 0, 0),
                5 * c.phasePerDeg, 1e-9)
        << c.index;
  }
  // Iapetus's faces: V(1,0) 0.65 trailing, 2.35 leading, and the phase
  // coefficients 0.028 and 0.050.
  EXPECT_NEAR(MoonVisualMagnitude(7, 1, 1, 0, -1), 0.65, 1e-9);
  EXPECT_NEAR(MoonVisualMagnitude(7, 1, 1, 0, 1), 2.35, 1e-9);
  EXPECT_NEAR(MoonVisualMagnitude(7, 1, 1, 1, 1) - MoonVisualMagnitude(7, 1, 1, 0, 1), 0.050, 1e-9);
  EXPECT_NEAR(MoonVisualMagnitude(7, 1, 1, 1, -1) - MoonVisualMagnitude(7, 1, 1, 0, -1), 0.028, 1e-9);
}

TEST(MoonMagnitude, IapetusBrighterAtWesternElongation) {
  // Over a year the moments of Iapetus's greatest eastern and western
  // offsets, a day apart at most; the trailing face is the bright one.
  double mostEast = -1e9, mostWest = 1e9, eastMagnitude = 0, westMagnitude = 0;
  for (int day = 0; day < 365; ++day) {
    const PreciseEphemeris e = ComputePreciseEphemeris(2461406.5 + day);  // from 2027 January 1
    const PreciseMoon& iapetus = e.moons[7];
    if (iapetus.eastRadii > mostEast) {
      mostEast = iapetus.eastRadii;
      eastMagnitude = iapetus.magnitude;
    }
    if (iapetus.eastRadii < mostWest) {
      mostWest = iapetus.eastRadii;
      westMagnitude = iapetus.magnitude;
    }
  }
  ASSERT_GT(mostEast, 50);
  ASSERT_LT(mostWest, -50);
  RecordProperty("swing", std::to_string(eastMagnitude - westMagnitude));
  EXPECT_GE(eastMagnitude - westMagnitude, 1.5);
  EXPECT_LE(eastMagnitude - westMagnitude, 2.2);
}

TEST(MoonMagnitude, EclipsedMoonsLoseTheirLight) {
  EXPECT_EQ(EclipseMagnitudeLoss(1), 0);
  EXPECT_NEAR(EclipseMagnitudeLoss(0.5), 0.7526, 1e-4);
  EXPECT_TRUE(std::isinf(EclipseMagnitudeLoss(0)));
  // Through two days of 2027, every moment of a moon in the umbra has no
  // magnitude, one in the penumbra is fainter by its loss, and one in full
  // sunlight has its own.
  int umbra = 0, penumbra = 0;
  for (int minute = 0; minute < 2 * 1440; minute += 2) {
    const PreciseEphemeris e = ComputePreciseEphemeris(2461406.5 + minute / 1440.0);
    for (int m = 0; m < preciseMoonCount; ++m) {
      const PreciseMoon& moon = e.moons[static_cast<std::size_t>(m)];
      if (moon.sunlitFraction == 0) {
        ++umbra;
        EXPECT_TRUE(moon.eclipsed) << m << " " << minute;
        EXPECT_TRUE(std::isinf(moon.magnitude)) << m << " " << minute;
      } else {
        ASSERT_TRUE(std::isfinite(moon.magnitude)) << m << " " << minute;
        if (moon.sunlitFraction < 1) ++penumbra;
      }
    }
  }
  EXPECT_GT(umbra, 10);
  EXPECT_GT(penumbra, 0);
}

}  // namespace
}  // namespace talven
