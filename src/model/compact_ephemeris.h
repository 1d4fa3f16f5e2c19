// The compact model's results for the moment of the observation clock; the
// precise model writes its own numbers into the same fields (sky_model.h),
// so that every screen reads the one record whichever model computed it.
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
  // What the data page shows beside the ephemeris proper. The compact model
  // takes them from the distance and the tilt by its round constants (8.28
  // light minutes an astronomical unit, Saturn 60330 km in radius); the
  // precise model has them for the moment itself. ComputeEphemeris leaves
  // them; the sky model (sky_model.h) fills them.
  float saturnAngularSizeArcsec = 0;  // equatorial diameter
  float lightTimeMinutes = 0;
  float ringMajorSizeArcsec = 0;  // the rings' outer diameter
  float ringMinorSizeArcsec = 0;  // the same foreshortened by the tilt, never negative
  // Saturn's visual magnitude with its rings: the precise model's alone
  // (the compact one has none and leaves 0; the data page shows it for the
  // precise model only).
  float saturnMagnitude = 0;

  friend bool operator==(const SaturnEphemeris&, const SaturnEphemeris&) = default;
};

}  // namespace talven
