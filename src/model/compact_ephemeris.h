// The compact model's results for the moment of the observation clock.
#pragma once

namespace talven {

// Results of ComputeEphemeris. Single precision except julianDate and
// centralMeridianDeg; each step stores its result in the field's precision
// and the next step reads the stored value, which is where the granularity
// of the moons' positions comes from.
struct SaturnEphemeris {
  double julianDate = 0;
  float daysSinceEpoch = 0;
  float earthMeanAnomalyRad = 0;
  float saturnMeanAnomalyRad = 0;
  float earthTrueAnomalyDeg = 0;   // eccentric anomaly (radians) while Kepler's equation is solved
  float saturnTrueAnomalyDeg = 0;  // likewise
  float earthHelioLongitudeDeg = 0;
  float saturnHelioLongitudeDeg = 0;
  float earthRadiusVectorAU = 0;
  float saturnRadiusVectorAU = 0;
  float earthSaturnDistanceAU = 0;
  float sunSaturnEarthAngleDeg = 0;
  float lightTimeCorrectedDays = 0;
  float satelliteLongitudeOffsetDeg = 0;
  double centralMeridianDeg = 0;
  float geocentricLongitudeDeg = 0;
  float rightAscensionDeg = 0;
  float declinationDeg = 0;
  float ringPoleCosine = 0;
  float ringTiltEarthDeg = 0;
  float iapetusPoleCosine = 0;
  float iapetusTiltEarthDeg = 0;
  float iapetusSkyRotationDeg = 0;
  float saturnAngularSizeArcsec = 0;  // written by the data table
};

}  // namespace talven
