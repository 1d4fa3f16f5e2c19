#include "ephemeris/saturn_ephemeris.h"

#include <cmath>

#include "model/program_state.h"

namespace talven {

namespace {

// Every step evaluates in double and stores into the field's single
// precision; Store makes each such rounding point visible.
inline float Store(double value) { return static_cast<float>(value); }

// INT of the model: the floor, also for negative values.
inline double Int(double x) { return std::floor(x); }

inline double Sgn(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// Degrees to radians and back through the single-precision degToRad, as the
// model does, not through an exact pi.
inline double Rad(double degrees) { return degrees * static_cast<double>(degToRad); }
inline double Deg(double radians) { return radians / static_cast<double>(degToRad); }

// arcsin as the model writes it.
inline double ArcSin(double x) { return std::atan(x / std::sqrt(1 - x * x)); }

// Light time: astronomical units divided by this are days.
constexpr float speedOfLightAUPerDay = 173.83f;
// Degrees in a turn, single for the moons.
constexpr float moonTurnDeg = 360.0f;
// Julian date at which System I's central meridian stood at centralMeridianEpochDeg.
constexpr double centralMeridianEpochJulianDate = 2449353.5;
// Rotation of System I, degrees per day.
constexpr double systemOneRateDegPerDay = 844.2682661;
constexpr double centralMeridianEpochDeg = 313.95999;

// Declination of Saturn's north pole and right ascension (degrees) of the
// pole; the pole of Iapetus's orbit has declination 76 degrees (polar
// distance 14) and right ascension 20.6 hours.
constexpr float saturnPoleDeclinationDeg = 83.51f;
constexpr float saturnPoleRightAscensionDeg = 40.27f;
constexpr float iapetusPolePolarDistanceDeg = 14.0f;
constexpr float iapetusPoleRightAscensionHours = 20.6f;
// Angle between the two poles that turns Iapetus's projected orbit on the sky.
constexpr float iapetusPoleSeparationDeg = 14.47f;

// Kepler's equation by exactly three Newton passes, interleaved body by body;
// each pass stores the eccentric anomaly in single precision.
void SolveKepler(SaturnEphemeris& e) {
  e.earthTrueAnomalyDeg = e.earthMeanAnomalyRad;
  e.saturnTrueAnomalyDeg = e.saturnMeanAnomalyRad;
  for (int pass = 0; pass < 3; ++pass) {
    double E = e.earthTrueAnomalyDeg;
    e.earthTrueAnomalyDeg = Store(E - (E - earthEccentricity * std::sin(E) - e.earthMeanAnomalyRad) /
                                          (1 - earthEccentricity * std::cos(E)));
    E = e.saturnTrueAnomalyDeg;
    e.saturnTrueAnomalyDeg = Store(E - (E - saturnEccentricity * std::sin(E) - e.saturnMeanAnomalyRad) /
                                           (1 - saturnEccentricity * std::cos(E)));
  }
}

// The eccentric anomaly in the field becomes the true anomaly in degrees, 0 up to 360.
void TrueAnomaly(float& field, double eccentricity) {
  field = Store(2 * Deg(std::atan(std::sqrt((1 + eccentricity) / (1 - eccentricity)) *
                                  std::tan(static_cast<double>(field) / 2))));
  if (field < 0) field = Store(360 + static_cast<double>(field));
}

float HelioLongitude(float trueAnomalyDeg, float perihelionLongitudeDeg) {
  float longitude = Store(static_cast<double>(trueAnomalyDeg) + perihelionLongitudeDeg);
  // Exactly 360 stays 360: the test is strict.
  if (longitude > 360) longitude = Store(static_cast<double>(longitude) - 360);
  return longitude;
}

float RadiusVector(float trueAnomalyDeg, double eccentricity, double semiMajorAxisAU) {
  return Store((1 - eccentricity * eccentricity) * semiMajorAxisAU /
               (std::cos(Rad(trueAnomalyDeg)) * eccentricity + 1));
}

// Cosine of the angle between a pole at polar distance p and right ascension
// q and the direction from the Earth at polar distance theta and right
// ascension phi (all radians, single), summed term by term in single.
float PoleCosine(float p, float q, float theta, float phi) {
  // The angles are single, their sines and cosines are taken in double.
  const double P = p, Q = q, T = theta, F = phi;
  float c = Store(std::sin(P) * std::cos(Q) * std::sin(T) * std::cos(F));
  c = Store(std::sin(P) * std::sin(Q) * std::sin(T) * std::sin(F) + c);
  c = Store(std::cos(P) * std::cos(T) + c);
  return c;
}

}  // namespace

float TiltToLineOfSightDeg(float poleCosine) {
  // A plane seen exactly edge on divides by zero below, where IEEE
  // arithmetic gives about +-2.5e-6 degrees instead of the limit 0: the
  // stored arctangent of infinity falls just short of 90.
  if (poleCosine == 0) return 0;
  const double c = poleCosine;
  const float b = Store(Deg(std::atan(std::sqrt(1 - c * c) / c)));
  return b > 0 ? Store(90 - static_cast<double>(b)) : Store(-90 - static_cast<double>(b));
}

float RightAscensionDeg(float y1, float x1) {
  // cos(lambda) of a stored longitude is never exactly 0 in practice; if it
  // were, atan of the infinite ratio would put a negative Y1 at 90, not 270.
  if (x1 == 0) return y1 > 0 ? 90.0f : 270.0f;
  float ra = Store(Deg(std::atan(static_cast<double>(y1) / x1)));
  if (static_cast<double>(y1) * x1 < 0) ra = Store(ra + 180.0);
  if (y1 < 0) ra = Store(ra + 180.0);
  return ra;
}

float SaturnAngularSizeArcsec(float earthSaturnDistanceAU) {
  // Half of Saturn's diameter of 165.6 arcsec at 1 AU, in radians.
  const float h = Store(165.6f * static_cast<double>(degToRad) / 7200);
  const float t = Store(std::tan(static_cast<double>(h)) / earthSaturnDistanceAU);
  return Store(std::atan(static_cast<double>(t)) * 7200 / degToRad);
}

void ComputeEphemeris(ProgramState& state) {
  const ObservationClock& clock = state.clock;
  SaturnEphemeris& e = state.ephemeris;

  // Step 1: Julian date. Every year up to 1585 takes the Julian calendar's form.
  const double Y = clock.utYear;
  const double M = clock.utMonth;
  const double D = clock.utDay;
  float G = 1;
  if (Y <= 1585) G = 0;
  double J = -Int(7 * (Y + Int((M + 9) / 12)) / 4);
  const float S = Store(Sgn(M - 9));
  const float A = Store(std::fabs(M - 9));
  float K = Store(Int(Int(static_cast<double>(A) / 7) * S + Y));
  K = Store(-Int((Int(static_cast<double>(K) / 100) + 1) * 3 / 4));
  J = J + Int(275 * M / 9) + D + static_cast<double>(G) * K;
  J = J + 1721027.0 + 2 * static_cast<double>(G) + (367 * Y - 0.5);
  e.julianDate = static_cast<double>(clock.utHour) / 24 + J + static_cast<double>(clock.minute) / 1440;

  // Step 2.
  e.daysSinceEpoch = Store(e.julianDate - epochJulianDate);
  const double days = e.daysSinceEpoch;

  // Step 3: mean anomalies, not reduced.
  e.earthMeanAnomalyRad =
      Store(Rad(earthDailyMotionDeg * days +
                (static_cast<double>(earthEpochLongitudeDeg) - earthPerihelionLongitudeDeg)));
  e.saturnMeanAnomalyRad =
      Store(Rad(saturnDailyMotionDeg * days +
                (static_cast<double>(saturnEpochLongitudeDeg) - saturnPerihelionLongitudeDeg)));

  // Steps 4 and 5.
  SolveKepler(e);
  TrueAnomaly(e.earthTrueAnomalyDeg, earthEccentricity);
  TrueAnomaly(e.saturnTrueAnomalyDeg, saturnEccentricity);

  // Step 6.
  e.earthHelioLongitudeDeg = HelioLongitude(e.earthTrueAnomalyDeg, earthPerihelionLongitudeDeg);
  e.saturnHelioLongitudeDeg = HelioLongitude(e.saturnTrueAnomalyDeg, saturnPerihelionLongitudeDeg);
  const double LE = e.earthHelioLongitudeDeg;
  const double LS = e.saturnHelioLongitudeDeg;

  // Step 7.
  e.earthRadiusVectorAU = RadiusVector(e.earthTrueAnomalyDeg, earthEccentricity, earthSemiMajorAxisAU);
  e.saturnRadiusVectorAU = RadiusVector(e.saturnTrueAnomalyDeg, saturnEccentricity, saturnSemiMajorAxisAU);
  const double rE = e.earthRadiusVectorAU;
  const double rS = e.saturnRadiusVectorAU;

  // Step 8: law of cosines in the triangle Sun-Earth-Saturn.
  e.earthSaturnDistanceAU = Store(std::sqrt(rE * rE + (rS * rS - 2 * rE * rS * std::cos(Rad(LE - LS)))));

  // Step 9: law of sines; the sine is stored before it becomes the angle.
  e.sunSaturnEarthAngleDeg = Store(std::sin(Rad(LE - LS)) * rE / e.earthSaturnDistanceAU);
  e.sunSaturnEarthAngleDeg = Store(Deg(ArcSin(e.sunSaturnEarthAngleDeg)));

  // Step 10.
  ComputeSatelliteLongitudes(state);

  // Step 11: geocentric longitude, not reduced.
  e.geocentricLongitudeDeg = Store(rE * std::sin(Rad(LS - LE)));
  e.geocentricLongitudeDeg =
      Store(Deg(std::atan(e.geocentricLongitudeDeg / (rS - rE * std::cos(Rad(LS - LE))))) + LS);
  const double lambda = e.geocentricLongitudeDeg;

  // Step 12: right ascension in the quadrant of (X1, Y1).
  const float Y1 = Store(std::sin(Rad(lambda)) * std::cos(Rad(obliquityDeg)));
  const float X1 = Store(std::cos(Rad(lambda)));
  e.rightAscensionDeg = RightAscensionDeg(Y1, X1);

  // Step 13.
  const float s = Store(std::sin(Rad(obliquityDeg)) * std::sin(Rad(lambda)));
  e.declinationDeg = Store(Deg(ArcSin(s)));

  // Step 14: the rings lie in Saturn's equator.
  const float theta = Store(Rad(90 - static_cast<double>(e.declinationDeg)));
  const float phi = Store(Rad(e.rightAscensionDeg));
  const float ringP = Store(Rad(90 - static_cast<double>(saturnPoleDeclinationDeg)));
  const float ringQ = Store(Rad(saturnPoleRightAscensionDeg));
  e.ringPoleCosine = PoleCosine(ringP, ringQ, theta, phi);
  e.ringTiltEarthDeg = TiltToLineOfSightDeg(e.ringPoleCosine);

  // Step 15: Iapetus's orbit has a pole of its own.
  const float iapetusP = Store(Rad(iapetusPolePolarDistanceDeg));
  const float iapetusQ = Store(Rad(iapetusPoleRightAscensionHours) * 360 / 24);
  e.iapetusPoleCosine = PoleCosine(iapetusP, iapetusQ, theta, phi);
  e.iapetusTiltEarthDeg = TiltToLineOfSightDeg(e.iapetusPoleCosine);

  // Step 16.
  e.iapetusSkyRotationDeg = Store(std::cos(Rad(iapetusPoleSeparationDeg)) -
                                  static_cast<double>(e.ringPoleCosine) * e.iapetusPoleCosine);
  const double x = e.iapetusSkyRotationDeg;
  e.iapetusSkyRotationDeg = Store(Deg(std::atan(std::sqrt(1 - x * x) / x)));
  e.iapetusSkyRotationDeg = Store(-1 * static_cast<double>(e.iapetusSkyRotationDeg));
}

void ComputeSatelliteLongitudes(ProgramState& state) {
  SaturnEphemeris& e = state.ephemeris;

  // Steps 1 and 2: light time, and the mean-minus-true anomaly plus the
  // Sun-Saturn-Earth angle that every longitude shares.
  e.lightTimeCorrectedDays =
      Store(static_cast<double>(e.daysSinceEpoch) - static_cast<double>(e.earthSaturnDistanceAU) / speedOfLightAUPerDay);
  e.satelliteLongitudeOffsetDeg = Store(Deg(e.saturnMeanAnomalyRad) - e.saturnTrueAnomalyDeg +
                                        static_cast<double>(e.sunSaturnEarthAngleDeg));

  // Step 3: the unreduced longitude is stored in single before it is
  // reduced; that rounding is the granularity of the inner moons' places.
  const int n = satelliteCount;
  for (int i = 1; i <= n; ++i) {
    SatelliteRecord& moon = state.catalogue[i];
    moon.orbitLongitudeDeg = Store(static_cast<double>(moon.epochLongitudeDeg) +
                                   static_cast<double>(e.lightTimeCorrectedDays) * moonTurnDeg / moon.periodDays +
                                   e.satelliteLongitudeOffsetDeg);
    const double turns = static_cast<double>(moon.orbitLongitudeDeg) / moonTurnDeg;
    moon.orbitLongitudeDeg = Store((turns - Int(turns)) * moonTurnDeg);
  }

  // Steps 4 and 5, in double: the time base is julianDate, and the light
  // time is taken again from the distance.
  e.centralMeridianDeg = (e.julianDate - centralMeridianEpochJulianDate -
                          static_cast<double>(e.earthSaturnDistanceAU) / speedOfLightAUPerDay) *
                             systemOneRateDegPerDay +
                         centralMeridianEpochDeg + e.satelliteLongitudeOffsetDeg;
  const double turns = e.centralMeridianDeg / 360;
  e.centralMeridianDeg = (turns - Int(turns)) * 360;
}

}  // namespace talven
