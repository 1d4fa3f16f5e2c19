// The frames the precise model's moons are placed in: the sky turned by the
// pole's position angle, so that the rings' major axis runs along the first
// axis and the pole's projection along the second (the Earth view, the
// chart, the event search's elongations and conjunctions), and Saturn's
// equatorial plane seen from above the pole (the polar view).
#pragma once

#include "ephemeris/precise/vectors.h"

namespace talven {

// East and north on the sky at Saturn's place, J2000 axes; the line of
// sight runs from the Earth to Saturn (a unit vector).
struct SkyAxes {
  Vector3 east;
  Vector3 north;
};
SkyAxes AxesOfSky(const Vector3& earthToSaturn);

// A point on the sky frame of the Earth view: along the rings' major axis
// and along the pole's projection, km.
struct RingFramePoint {
  double majorKm = 0;
  double minorKm = 0;
};

// A Saturn-centred point in the polar view's frame, km.
struct PolarFramePoint {
  double majorKm = 0;
  double towardEarthKm = 0;
};

// The frame of one moment, worked out once for the many points of an orbit.
class RingFrame {
 public:
  explicit RingFrame(const PreciseEphemeris& precise);
  // A Saturn-centred point (J2000 equator, km).
  RingFramePoint Of(const Vector3& pointKm) const;
  // Offsets on the sky, east and north (km), turned by the pole's position
  // angle.
  RingFramePoint OfSky(double eastKm, double northKm) const;
  // The same point seen from above the pole, as the polar view shows it:
  // along the rings' major axis, and toward the Earth in Saturn's
  // equatorial plane.
  PolarFramePoint FromAbovePole(const Vector3& pointKm) const;
  // The axes as unit vectors, J2000 equator: the rings' major axis (on the
  // sky and in Saturn's equatorial plane alike), and the direction to the
  // Earth laid into that plane.
  const Vector3& MajorAxis() const { return major_; }
  const Vector3& TowardEarth() const { return towardEarth_; }

 private:
  double cosPoleAngle_ = 1;
  double sinPoleAngle_ = 0;
  Vector3 major_;
  Vector3 minor_;
  Vector3 towardEarth_;
};

}  // namespace talven
