#include "ephemeris/precise/magnitudes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "ephemeris/precise/vectors.h"

namespace talven {
namespace {

// Mallama and Hilton (2018), equation 10: Saturn's globe and rings at unit
// distances, and its terms in the effective ring latitude and the phase
// angle (degrees).
constexpr double saturnUnitMagnitude = -8.914;
constexpr double saturnRingSineTerm = -1.825;
constexpr double saturnPhaseTermPerDeg = 0.026;
constexpr double saturnSurgeSineTerm = -0.378;
constexpr double saturnSurgeRatePerDeg = -2.25;
// Equation 10's stated range.
constexpr double saturnLargestPhaseAngleDeg = 6.5;
constexpr double saturnLargestRingLatitudeDeg = 27.0;

// Mean opposition magnitudes V(1,0), Mimas to Iapetus (Iapetus's mean of
// its two faces), as JPL's table of the satellites' physical parameters
// (Solar System Dynamics) lists them.
constexpr double moonUnitMagnitude[preciseMoonCount] = {3.3, 2.1, 0.6, 0.8, 0.1, -1.28, 4.63, 1.5};
// Linear phase coefficients, magnitudes a degree, in V: Rhea's, Titan's,
// Dione's and Iapetus's faces after Noland et al. (1974, Icarus 23, 334);
// Mimas, Enceladus, Tethys and Hyperion, not measured there, take Rhea's.
constexpr double moonPhaseCoefficientPerDeg[preciseMoonCount] = {0.030, 0.030, 0.030, 0.020,
                                                                 0.030, 0.006, 0.030, 0.039};
constexpr int iapetusIndex = 7;
// Half the swing of Iapetus's V(1,0) between its faces: its mean
// opposition magnitude runs from 10.2 (trailing side) to 11.9 (leading)
// in JPL's table of the satellites' physical parameters.
constexpr double iapetusHalfSwingMag = 0.85;
// Half the difference of the faces' phase coefficients (Noland et al.
// 1974: about 0.028 for the bright trailing face, 0.050 for the dark one).
constexpr double iapetusHalfPhaseSwingPerDeg = 0.011;

double SineDeg(double deg) { return std::sin(deg * std::numbers::pi / 180); }

}  // namespace

SaturnMagnitude SaturnVisualMagnitude(double sunDistanceAU, double earthDistanceAU, double phaseAngleDeg,
                                      double sunLatitudeDeg, double earthLatitudeDeg) {
  SaturnMagnitude result;
  const double product = sunLatitudeDeg * earthLatitudeDeg;
  result.effectiveRingLatitudeDeg = product > 0 ? std::sqrt(product) : 0;
  const double s = SineDeg(result.effectiveRingLatitudeDeg);
  result.magnitude = 5 * std::log10(sunDistanceAU * earthDistanceAU) + saturnUnitMagnitude + saturnRingSineTerm * s +
                     saturnPhaseTermPerDeg * phaseAngleDeg +
                     saturnSurgeSineTerm * s * std::exp(saturnSurgeRatePerDeg * phaseAngleDeg);
  result.form = phaseAngleDeg <= saturnLargestPhaseAngleDeg &&
                        result.effectiveRingLatitudeDeg <= saturnLargestRingLatitudeDeg
                    ? SaturnMagnitudeForm::Equation10
                    : SaturnMagnitudeForm::Equation10Beyond;
  return result;
}

double MoonVisualMagnitude(int index, double sunDistanceAU, double earthDistanceAU, double phaseAngleDeg,
                           double leadingCosine) {
  double unit = moonUnitMagnitude[index];
  double coefficient = moonPhaseCoefficientPerDeg[index];
  if (index == iapetusIndex) {
    const double c = std::clamp(leadingCosine, -1.0, 1.0);
    unit += iapetusHalfSwingMag * c;
    coefficient += iapetusHalfPhaseSwingPerDeg * c;
  }
  return unit + 5 * std::log10(sunDistanceAU * earthDistanceAU) + coefficient * phaseAngleDeg;
}

double EclipseMagnitudeLoss(double sunlitFraction) {
  if (!(sunlitFraction > 0)) return std::numeric_limits<double>::infinity();
  return -2.5 * std::log10(std::min(1.0, sunlitFraction));
}

void FillMagnitudes(PreciseEphemeris& e) {
  // Saturn as seen when its light left it; the latitudes' signs are the
  // program's ring tilts', the same for both.
  const double sunDistanceAU = e.sunSaturnDistanceAU > 0 ? e.sunSaturnDistanceAU : 1;
  const double phaseDeg = e.sunSaturnEarthAngleDeg;
  e.saturnMagnitude =
      SaturnVisualMagnitude(sunDistanceAU, e.earthSaturnDistanceAU, phaseDeg, e.ringTiltSunDeg, e.ringTiltEarthDeg)
          .magnitude;
  // Each moon's distances differ from Saturn's by under 0.3% (Iapetus's
  // 3.6 million km): 5 log10(r delta) to first order in the offsets, within
  // 1e-5 mag; its phase angle from Saturn's differs by under 0.2 degrees,
  // 0.008 mag at the largest coefficient, and is taken as Saturn's.
  const double distanceMag = 5 * std::log10(sunDistanceAU * e.earthSaturnDistanceAU);
  const double perKm = 5 / std::numbers::ln10 / kmPerAU;
  for (int m = 0; m < preciseMoonCount; ++m) {
    PreciseMoon& moon = e.moons[static_cast<std::size_t>(m)];
    const double offsetMag =
        perKm * (Dot(moon.positionKm, e.sunToSaturn) / sunDistanceAU +
                 Dot(moon.positionKm, e.earthToSaturn) / e.earthSaturnDistanceAU);
    double leadingCosine = 0;
    if (m == iapetusIndex) {
      // The Earth from the moon, against its motion about Saturn.
      const Vector3 toEarth = Scale(Add(Scale(e.earthToSaturn, e.earthSaturnDistanceAU * kmPerAU), moon.positionKm), -1);
      const double speed = Norm(moon.velocityKmPerDay);
      if (speed > 0) leadingCosine = Dot(moon.velocityKmPerDay, toEarth) / (speed * Norm(toEarth));
    }
    // MoonVisualMagnitude's distances at unit values, the distances added
    // here.
    moon.magnitude = MoonVisualMagnitude(m, 1, 1, phaseDeg, leadingCosine) + distanceMag + offsetMag +
                     EclipseMagnitudeLoss(moon.sunlitFraction);
  }
}

}  // namespace talven
