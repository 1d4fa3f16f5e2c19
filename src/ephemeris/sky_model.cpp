#include "ephemeris/sky_model.h"

#include <cmath>

#include "ephemeris/precise/vectors.h"
#include "ephemeris/precise_sky.h"
#include "ephemeris/saturn_ephemeris.h"
#include "model/program_state.h"

namespace talven {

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
  return frame_.Of(PreciseOrbitPointKm(sky_.moons[static_cast<std::size_t>(index - 1)], meanLongitudeRad));
}

PolarFramePoint TrueOrbitPoints::FromAbovePole(int index, double meanLongitudeRad) const {
  return frame_.FromAbovePole(PreciseOrbitPointKm(sky_.moons[static_cast<std::size_t>(index - 1)], meanLongitudeRad));
}

void CompleteCompactSky(ProgramState& state) {
  SaturnEphemeris& e = state.ephemeris;
  const double distanceAU = e.earthSaturnDistanceAU;
  e.lightTimeMinutes = static_cast<float>(distanceAU * kLightMinutesPerAU);
  e.saturnAngularSizeArcsec = SaturnAngularSizeArcsec(e.earthSaturnDistanceAU);
  FillRingSizes(e, saturnRadiusKm);
  e.saturnMagnitude = 0;
  // Nothing of a precise moment stays behind.
  for (int i = 1; i <= satelliteCount; ++i) {
    SatelliteRecord& moon = state.catalogue[i];
    moon.skyMagnitude = moon.magnitude;
    moon.ringMajorKm = moon.ringMinorKm = moon.towardEarthKm = moon.shadowMajorKm = moon.shadowMinorKm = 0;
    moon.occulted = moon.transiting = moon.eclipsed = moon.shadowOnGlobe = 0;
    moon.partlyTransiting = moon.shadowPartlyOnGlobe = 0;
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
  e.saturnMagnitude = static_cast<float>(precise.saturnMagnitude);
  // Saturn's angular size is of the model's own equatorial radius.
  FillRingSizes(e, saturnEquatorialRadiusKm);

  // The axes of the polar view: toward the Earth in Saturn's equatorial
  // plane, and the rings' major axis, which lies in that plane too.
  const RingFrame frame(precise);

  // The polar view turns the Sun from the Earth by the signed angle: a
  // positive one puts the Sun on the side of the major axis's negative end
  // (to the left in the view), as the compact model's law of sines does
  // when the Earth is ahead of Saturn in heliocentric longitude.
  const double sunSide = -Dot(precise.sunToSaturn, frame.MajorAxis());
  e.sunSaturnEarthAngleDeg = static_cast<float>(sunSide > 0 ? -precise.sunSaturnEarthAngleDeg
                                                             : precise.sunSaturnEarthAngleDeg);

  for (int i = 1; i <= satelliteCount; ++i) {
    SatelliteRecord& moon = state.catalogue[i];
    const PreciseMoon& m = precise.moons[static_cast<std::size_t>(i - 1)];
    const RingFramePoint at =
        frame.OfSky(m.eastRadii * saturnEquatorialRadiusKm, m.northRadii * saturnEquatorialRadiusKm);
    moon.ringMajorKm = at.majorKm;
    moon.ringMinorKm = at.minorKm;
    moon.towardEarthKm = Dot(m.positionKm, frame.TowardEarth());
    const RingFramePoint shadow = frame.OfSky(m.shadowEastRadii * saturnEquatorialRadiusKm,
                                              m.shadowNorthRadii * saturnEquatorialRadiusKm);
    moon.shadowMajorKm = shadow.majorKm;
    moon.shadowMinorKm = shadow.minorKm;
    moon.occulted = m.occulted ? 1.0f : 0.0f;
    moon.transiting = m.transiting ? 1.0f : 0.0f;
    moon.eclipsed = m.eclipsed ? 1.0f : 0.0f;
    moon.shadowOnGlobe = m.shadowOnGlobe ? 1.0f : 0.0f;
    moon.partlyTransiting = m.partlyTransiting ? 1.0f : 0.0f;
    moon.shadowPartlyOnGlobe = m.shadowPartlyOnGlobe ? 1.0f : 0.0f;
    moon.skyMagnitude = static_cast<float>(m.magnitude);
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
  // A build without the precise model computes the compact sky for either.
  if (model != SkyModel::Precise || !PreciseModelAvailable()) return;
  // The same moment as the compact model's: the clock's minute, in UT.
  ApplyPreciseEphemeris(state, PreciseEphemerisAt(state.ephemeris.julianDate));
}

}  // namespace talven
