#include "ephemeris/sky_model.h"

#include <cmath>

#include "ephemeris/precise_sky.h"
#include "ephemeris/saturn_ephemeris.h"
#include "model/program_state.h"

namespace talven {

namespace {

constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;

double Dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector3 Scaled(const Vector3& a, double factor) { return {a[0] * factor, a[1] * factor, a[2] * factor}; }

Vector3 Minus(const Vector3& a, const Vector3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vector3 Unit(const Vector3& a) { return Scaled(a, 1 / std::sqrt(Dot(a, a))); }

Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// East and north on the sky at Saturn's place, J2000 axes; the line of
// sight runs from the Earth to Saturn.
struct SkyAxes {
  Vector3 east;
  Vector3 north;
};

SkyAxes AxesOfSky(const PreciseEphemeris& precise) {
  const Vector3& d = precise.earthToSaturn;
  const Vector3 east = Unit(Vector3{-d[1], d[0], 0});
  return {east, Cross(d, east)};
}

// The direction to the Earth laid into Saturn's equatorial plane.
Vector3 TowardEarthInEquator(const PreciseEphemeris& precise) {
  const Vector3 toEarth = Scaled(precise.earthToSaturn, -1);
  return Unit(Minus(toEarth, Scaled(precise.pole, Dot(toEarth, precise.pole))));
}

RingFramePoint TurnByPoleAngle(const PreciseEphemeris& precise, double eastKm, double northKm) {
  const double angleRad = precise.poleAngleDeg / kDegPerRad;
  const double c = std::cos(angleRad);
  const double s = std::sin(angleRad);
  return {eastKm * c - northKm * s, eastKm * s + northKm * c};
}

}  // namespace

// A point's east and north offsets turned by the pole's position angle are
// its offsets along the sky's axes turned the same way.
RingFrame::RingFrame(const PreciseEphemeris& precise) {
  const SkyAxes axes = AxesOfSky(precise);
  const double angleRad = precise.poleAngleDeg / kDegPerRad;
  const double c = std::cos(angleRad);
  const double s = std::sin(angleRad);
  major_ = Minus(Scaled(axes.east, c), Scaled(axes.north, s));
  minor_ = {axes.east[0] * s + axes.north[0] * c, axes.east[1] * s + axes.north[1] * c,
            axes.east[2] * s + axes.north[2] * c};
  towardEarth_ = TowardEarthInEquator(precise);
}

RingFramePoint RingFrame::Of(const Vector3& pointKm) const { return {Dot(pointKm, major_), Dot(pointKm, minor_)}; }

RingFramePoint RingFrame::OrbitPoint(const PreciseMoon& moon, double meanLongitudeRad) const {
  return Of(PreciseOrbitPointKm(moon, meanLongitudeRad));
}

PolarFramePoint RingFrame::PolarOrbitPoint(const PreciseMoon& moon, double meanLongitudeRad) const {
  const Vector3 point = PreciseOrbitPointKm(moon, meanLongitudeRad);
  return {Dot(point, major_), Dot(point, towardEarth_)};
}

void ApplyPreciseEphemeris(ProgramState& state, const PreciseEphemeris& precise) {
  SaturnEphemeris& e = state.ephemeris;
  e.julianDate = precise.julianDateUt;
  e.rightAscensionDeg = static_cast<float>(precise.rightAscensionDeg);
  e.declinationDeg = static_cast<float>(precise.declinationDeg);
  e.ringTiltEarthDeg = static_cast<float>(precise.ringTiltEarthDeg);
  e.saturnHelioLongitudeDeg = static_cast<float>(precise.saturnHelioLongitudeDeg);
  e.earthHelioLongitudeDeg = static_cast<float>(precise.earthHelioLongitudeDeg);
  e.earthSaturnDistanceAU = static_cast<float>(precise.earthSaturnDistanceAU);
  e.centralMeridianDeg = precise.centralMeridianDeg;
  e.saturnAngularSizeArcsec = static_cast<float>(precise.saturnAngularSizeArcsec);

  // The axes of the polar view: toward the Earth in Saturn's equatorial
  // plane, and the rings' major axis, which lies in that plane too.
  const SkyAxes sky = AxesOfSky(precise);
  const double angleRad = precise.poleAngleDeg / kDegPerRad;
  const Vector3 major = Minus(Scaled(sky.east, std::cos(angleRad)), Scaled(sky.north, std::sin(angleRad)));
  const Vector3 towardEarth = TowardEarthInEquator(precise);

  // The polar view turns the Sun from the Earth by the signed angle: a
  // positive one puts the Sun on the side of the major axis's negative end
  // (to the left in the view), as the compact model's law of sines does
  // when the Earth is ahead of Saturn in heliocentric longitude.
  const double sunSide = -Dot(precise.sunToSaturn, major);
  e.sunSaturnEarthAngleDeg = static_cast<float>(sunSide > 0 ? -precise.sunSaturnEarthAngleDeg
                                                             : precise.sunSaturnEarthAngleDeg);

  for (int i = 1; i <= satelliteCount; ++i) {
    SatelliteRecord& moon = state.catalogue[i];
    const PreciseMoon& m = precise.moons[static_cast<std::size_t>(i - 1)];
    const RingFramePoint at =
        TurnByPoleAngle(precise, m.eastRadii * saturnEquatorialRadiusKm, m.northRadii * saturnEquatorialRadiusKm);
    moon.ringMajorKm = at.majorKm;
    moon.ringMinorKm = at.minorKm;
    moon.towardEarthKm = Dot(m.positionKm, towardEarth);
    const RingFramePoint shadow = TurnByPoleAngle(precise, m.shadowEastRadii * saturnEquatorialRadiusKm,
                                                  m.shadowNorthRadii * saturnEquatorialRadiusKm);
    moon.shadowMajorKm = shadow.majorKm;
    moon.shadowMinorKm = shadow.minorKm;
    moon.occulted = m.occulted ? 1.0f : 0.0f;
    moon.transiting = m.transiting ? 1.0f : 0.0f;
    moon.eclipsed = m.eclipsed ? 1.0f : 0.0f;
    moon.shadowOnGlobe = m.shadowOnGlobe ? 1.0f : 0.0f;
  }
}

void ComputeSky(ProgramState& state) {
  ComputeEphemeris(state);
  if (state.choices.model != SkyModel::Precise) {
    // Nothing of a precise moment stays behind to be drawn.
    for (int i = 1; i <= satelliteCount; ++i) {
      SatelliteRecord& moon = state.catalogue[i];
      moon.occulted = moon.transiting = moon.eclipsed = moon.shadowOnGlobe = 0;
    }
    return;
  }
  if (!PreciseModelAvailable()) {
    state.choices.model = SkyModel::Classic;
    return;
  }
  // The same moment as the compact model's: the clock's minute, in UT.
  state.precise = PreciseEphemerisAt(state.ephemeris.julianDate);
  ApplyPreciseEphemeris(state, state.precise);
}

}  // namespace talven
