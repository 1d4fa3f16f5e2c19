// Visual magnitudes of Saturn with its rings and of its eight moons, as
// the Earth sees them at one moment.
//
// Saturn: Mallama and Hilton (2018, Astronomy and Computing 25, 10), their
// equation 10 for the globe and rings together.
// The moons: the mean opposition magnitude V(1,0) of each, the distances,
// a linear phase term and, for Iapetus, the side it turns to the Earth
// (docs/models.md names the constants' sources).
#pragma once

#include "model/precise_results.h"

namespace talven {

// Which of Mallama and Hilton's forms gave Saturn's magnitude: equation 10
// within its stated range (phase angle up to 6.5 deg, effective ring
// latitude up to 27 deg), or the same equation carried beyond it (from the
// Earth the phase angle never passes 6.4 deg; the latitude passes 27 deg by
// a few tenths of a degree near the solstices), which their other forms
// (11 and 12, the globe alone) do not replace: they leave the rings out.
enum class SaturnMagnitudeForm { Equation10, Equation10Beyond };

struct SaturnMagnitude {
  double magnitude = 0;
  // The effective latitude of the ring plane, degrees: the geometric mean
  // of the Sun's and the Earth's saturnicentric latitudes above it, 0 when
  // they lie on opposite faces (the Earth sees the unlit face).
  double effectiveRingLatitudeDeg = 0;
  SaturnMagnitudeForm form = SaturnMagnitudeForm::Equation10;
};

// Given the distances from the Sun and from the Earth (AU), the phase angle
// at Saturn (degrees) and the saturnicentric latitudes (degrees, either
// sign convention, the same for both) of the Sun and of the Earth above the
// ring plane.
SaturnMagnitude SaturnVisualMagnitude(double sunDistanceAU, double earthDistanceAU, double phaseAngleDeg,
                                      double sunLatitudeDeg, double earthLatitudeDeg);

// A moon's magnitude in full sunlight (index 0 Mimas to 7 Iapetus), from its
// distances from the Sun and from the Earth (AU), its phase angle (degrees)
// and, for Iapetus, the cosine of the angle between its motion about Saturn
// and the direction from it to the Earth: 1 when the Earth sees the dark
// leading side (eastern elongation), -1 the bright trailing one (western
// elongation); the other moons ignore it.
double MoonVisualMagnitude(int index, double sunDistanceAU, double earthDistanceAU, double phaseAngleDeg,
                           double leadingCosine);

// The magnitudes a moon loses when only `sunlitFraction` (0 to 1) of the
// Sun's light reaches it: infinite in the umbra.
double EclipseMagnitudeLoss(double sunlitFraction);

// Saturn's magnitude and every moon's (PreciseEphemeris::saturnMagnitude,
// PreciseMoon::magnitude), from the geometry the ephemeris holds; each
// moon's sunlit fraction must be set.
void FillMagnitudes(PreciseEphemeris& e);

}  // namespace talven
