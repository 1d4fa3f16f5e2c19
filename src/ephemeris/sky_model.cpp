#include "ephemeris/sky_model.h"

#include <cmath>

#include "ephemeris/precise/vectors.h"
#include "ephemeris/saturn_ephemeris.h"
#include "model/program_state.h"

namespace talven {

namespace {

constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;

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
  const Vector3 toEarth = Scale(precise.earthToSaturn, -1);
  return Unit(Sub(toEarth, Scale(precise.pole, Dot(toEarth, precise.pole))));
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
  major_ = Sub(Scale(axes.east, c), Scale(axes.north, s));
  minor_ = {axes.east[0] * s + axes.north[0] * c, axes.east[1] * s + axes.north[1] * c,
            axes.east[2] * s + axes.north[2] * c};
  towardEarth_ = TowardEarthInEquator(precise);
}

RingFramePoint RingFrame::Of(const Vector3& pointKm) const { return {Dot(pointKm, major_), Dot(pointKm, minor_)}; }

bool PreciseModelAvailable() {
#ifdef TALVEN_WITHOUT_PRECISE_MODEL
  return false;
#else
  return true;
#endif
}

namespace {

// A point of the moon's true orbit, J2000 equator, km.
Vector3 OrbitPoint(const PreciseMoon& moon, double meanLongitudeRad) {
#ifdef TALVEN_WITHOUT_PRECISE_MODEL
  // Never reached: without the model no moon has elements to draw.
  (void)moon;
  (void)meanLongitudeRad;
  return {};
#else
  return OrbitPointKm(moon, meanLongitudeRad);
#endif
}

}  // namespace

RingFramePoint RingFrame::OrbitPoint(const PreciseMoon& moon, double meanLongitudeRad) const {
  return Of(talven::OrbitPoint(moon, meanLongitudeRad));
}

PolarFramePoint RingFrame::PolarOrbitPoint(const PreciseMoon& moon, double meanLongitudeRad) const {
  const Vector3 point = talven::OrbitPoint(moon, meanLongitudeRad);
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
  const Vector3 major = Sub(Scale(sky.east, std::cos(angleRad)), Scale(sky.north, std::sin(angleRad)));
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
#ifdef TALVEN_WITHOUT_PRECISE_MODEL
  state.choices.model = SkyModel::Classic;
#else
  // The same moment as the compact model's: the clock's minute, in UT.
  state.precise = ComputePreciseEphemeris(state.ephemeris.julianDate);
  ApplyPreciseEphemeris(state, state.precise);
#endif
}

}  // namespace talven
