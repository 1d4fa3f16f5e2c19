// The sky of the moment in the model the observer chose: the compact one
// alone, or the precise one written into the same records, so that every
// screen reads its numbers where it always has.
#pragma once

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {

struct ProgramState;

// The ephemeris of the clock's moment in state.choices.model. The compact
// model runs in both (the catalogue's orbit longitudes, every field of the
// ephemeris); in the precise one state.precise is computed and its numbers
// replace those the screens show, and each moon's placement fields are set.
void ComputeSky(ProgramState& state);

// False in a build without the precise model: the web page's, since ERFA and
// libnova, which it stands on, come as native libraries only. There the
// choice of model stays classic and the key "m" does nothing.
bool PreciseModelAvailable();

// The precise model's results written into the records the screens read:
// Julian date, right ascension, declination, ring tilt, heliocentric
// longitudes, the Sun-Saturn-Earth angle with the sign the polar view
// turns by, distance, central meridian, and every moon's placement.
void ApplyPreciseEphemeris(ProgramState& state, const PreciseEphemeris& precise);

// A Saturn-centred point (J2000 equator, km) on the sky frame of the Earth
// view: along the rings' major axis and along the pole's projection, km.
struct RingFramePoint {
  double majorKm = 0;
  double minorKm = 0;
};

// A Saturn-centred point in the polar view's frame, km.
struct PolarFramePoint {
  double majorKm = 0;
  double towardEarthKm = 0;
};

// The two axes of that frame for one moment, worked out once for the many
// points of an orbit.
class RingFrame {
 public:
  explicit RingFrame(const PreciseEphemeris& precise);
  RingFramePoint Of(const Vector3& pointKm) const;
  // A point of the moon's true orbit for its current elements.
  RingFramePoint OrbitPoint(const PreciseMoon& moon, double meanLongitudeRad) const;
  // The same point seen from above the pole, as the polar view shows it:
  // along the rings' major axis, and toward the Earth in Saturn's
  // equatorial plane.
  PolarFramePoint PolarOrbitPoint(const PreciseMoon& moon, double meanLongitudeRad) const;

 private:
  Vector3 major_;  // unit vectors, J2000 equator
  Vector3 minor_;
  Vector3 towardEarth_;
};

}  // namespace talven
