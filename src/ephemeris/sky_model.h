// The sky of the moment in either model: the compact one alone, or the
// precise one written into the same records, so that every screen reads its
// numbers where it always has, whichever model computed them.
#pragma once

#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/ring_frame.h"  // the frames the views place the precise moons in
#include "model/program_state.h"

namespace talven {

// The ephemeris of the clock's moment in the model given; state.skyModel
// says which model the records are then of. The compact model runs in both
// (the catalogue's orbit longitudes, every field of the ephemeris); in the
// precise one its numbers replace those the screens show, and each moon's
// place, flags and true orbit are set. The observer's choice
// (state.choices) is neither read nor written.
void ComputeSky(ProgramState& state, SkyModel model);

// What the compact model leaves to its round constants, from the ephemeris
// as it stands: the light time (8.28 minutes an astronomical unit), Saturn's
// angular size and the rings' (Saturn 60330 km in radius); and nothing of a
// precise moment: no moon's place on the sky, no flag, no true orbit.
// state.skyModel becomes classic. ComputeSky calls it after ComputeEphemeris.
void CompleteCompactSky(ProgramState& state);

// The precise model's results written into the records the screens read:
// Julian date, right ascension, declination, ring tilt, heliocentric
// longitudes, the Sun-Saturn-Earth angle with the sign the polar view
// turns by, distance, light time, central meridian, the angular sizes, every
// moon's place and flags, and the true orbits. state.skyModel becomes
// precise.
void ApplyPreciseEphemeris(ProgramState& state, const PreciseEphemeris& precise);

// Points of the moons' true orbits as the records hold them (TrueOrbits),
// on the frames of the two views: the ring frame of the moment, built once
// for the many points of the orbits.
class TrueOrbitPoints {
 public:
  explicit TrueOrbitPoints(const TrueOrbits& orbits);
  // Moon `index` (1 to satelliteCount) at a mean longitude of its orbit.
  RingFramePoint OnSky(int index, double meanLongitudeRad) const;
  PolarFramePoint FromAbovePole(int index, double meanLongitudeRad) const;

 private:
  // What the ring frame is turned by (the line of sight, the pole, its
  // position angle) and each moon's elements, in the precise model's own
  // record; nothing else of it is set.
  PreciseEphemeris sky_;
  RingFrame frame_;
};

}  // namespace talven
