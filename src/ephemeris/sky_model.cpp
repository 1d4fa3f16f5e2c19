#include "ephemeris/sky_model.h"

#include <cmath>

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

namespace {

// Light minutes per astronomical unit, the compact model's round figure.
constexpr float kLightMinutesPerAU = 8.28f;

// The rings' outer diameter in arcsec for Saturn's angular size and the
// radius that size is of, and the same foreshortened by the tilt; the minor
// size is never negative, whichever face is turned to us.
void FillRingSizes(SaturnEphemeris& e, double globeRadiusKm) {
  const double ringToGlobe = static_cast<double>(ringAOuterKm) * e.saturnAngularSizeArcsec / globeRadiusKm;
  e.ringMajorSizeArcsec = static_cast<float>(ringToGlobe);
  e.ringMinorSizeArcsec =
      static_cast<float>(std::fabs(ringToGlobe * std::sin(static_cast<double>(e.ringTiltEarthDeg) * degToRad)));
}

PreciseEphemeris FrameOf(const TrueOrbits& orbits) {
  PreciseEphemeris sky;
  sky.earthToSaturn = orbits.earthToSaturn;
  sky.pole = orbits.pole;
  sky.poleAngleDeg = orbits.poleAngleDeg;
  for (int i = 1; i <= satelliteCount; ++i) {
    const OrbitElements& from = orbits.moons[static_cast<std::size_t>(i)];
    PreciseMoon& moon = sky.moons[static_cast<std::size_t>(i - 1)];
    moon.semiMajorAxisKm = from.semiMajorAxisKm;
    moon.meanLongitudeRad = from.meanLongitudeRad;
    moon.k = from.k;
    moon.h = from.h;
    moon.q = from.q;
    moon.p = from.p;
  }
  return sky;
}

}  // namespace

TrueOrbitPoints::TrueOrbitPoints(const TrueOrbits& orbits) : sky_(FrameOf(orbits)), frame_(sky_) {}

RingFramePoint TrueOrbitPoints::OnSky(int index, double meanLongitudeRad) const {
  return frame_.OrbitPoint(sky_.moons[static_cast<std::size_t>(index - 1)], meanLongitudeRad);
}

PolarFramePoint TrueOrbitPoints::FromAbovePole(int index, double meanLongitudeRad) const {
  return frame_.PolarOrbitPoint(sky_.moons[static_cast<std::size_t>(index - 1)], meanLongitudeRad);
}

void CompleteCompactSky(ProgramState& state) {
  SaturnEphemeris& e = state.ephemeris;
  const double distanceAU = e.earthSaturnDistanceAU;
  e.lightTimeMinutes = static_cast<float>(distanceAU * kLightMinutesPerAU);
  e.saturnAngularSizeArcsec = SaturnAngularSizeArcsec(e.earthSaturnDistanceAU);
  FillRingSizes(e, saturnRadiusKm);
  // Nothing of a precise moment stays behind.
  for (int i = 1; i <= satelliteCount; ++i) {
    SatelliteRecord& moon = state.catalogue[i];
    moon.ringMajorKm = moon.ringMinorKm = moon.towardEarthKm = moon.shadowMajorKm = moon.shadowMinorKm = 0;
    moon.occulted = moon.transiting = moon.eclipsed = moon.shadowOnGlobe = 0;
  }
  state.trueOrbits = TrueOrbits{};
  state.skyModel = SkyModel::Classic;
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
  e.lightTimeMinutes = static_cast<float>(precise.lightTimeMinutes);
  // Saturn's angular size is of the model's own equatorial radius.
  FillRingSizes(e, saturnEquatorialRadiusKm);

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
    state.trueOrbits.moons[static_cast<std::size_t>(i)] = {m.semiMajorAxisKm, m.meanLongitudeRad, m.k, m.h, m.q, m.p};
  }
  state.trueOrbits.earthToSaturn = precise.earthToSaturn;
  state.trueOrbits.pole = precise.pole;
  state.trueOrbits.poleAngleDeg = precise.poleAngleDeg;
  state.skyModel = SkyModel::Precise;
}

void ComputeSky(ProgramState& state, SkyModel model) {
  ComputeEphemeris(state);
  CompleteCompactSky(state);
  if (model != SkyModel::Precise) return;
#ifdef TALVEN_WITHOUT_PRECISE_MODEL
  // The compact sky stands in for the precise one this build does not have.
#else
  // The same moment as the compact model's: the clock's minute, in UT.
  ApplyPreciseEphemeris(state, ComputePreciseEphemeris(state.ephemeris.julianDate));
#endif
}

}  // namespace talven
