#include "ephemeris/sky_model.h"

#include "ephemeris/precise/vectors.h"
#include "ephemeris/saturn_ephemeris.h"
#include "model/program_state.h"

namespace talven {

bool PreciseModelAvailable() {
#ifdef TALVEN_WITHOUT_PRECISE_MODEL
  return false;
#else
  return true;
#endif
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
