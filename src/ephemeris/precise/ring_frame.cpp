// Part of the web page too, which has the compact model only: nothing here
// may need ERFA or the theories' tables.
#include "ephemeris/precise/ring_frame.h"

#include <cmath>

#include "ephemeris/precise/precise_ephemeris.h"

namespace talven {
namespace {

constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;

// The direction to the Earth laid into Saturn's equatorial plane.
Vector3 TowardEarthInEquator(const PreciseEphemeris& precise) {
  const Vector3 toEarth = Scale(precise.earthToSaturn, -1);
  return Unit(Sub(toEarth, Scale(precise.pole, Dot(toEarth, precise.pole))));
}

}  // namespace

SkyAxes AxesOfSky(const Vector3& earthToSaturn) {
  const Vector3& d = earthToSaturn;
  const Vector3 east = Unit(Vector3{-d[1], d[0], 0});
  return {east, Cross(d, east)};
}

// A point's east and north offsets turned by the pole's position angle are
// its offsets along the sky's axes turned the same way.
RingFrame::RingFrame(const PreciseEphemeris& precise) {
  const SkyAxes axes = AxesOfSky(precise.earthToSaturn);
  const double angleRad = precise.poleAngleDeg / kDegPerRad;
  cosPoleAngle_ = std::cos(angleRad);
  sinPoleAngle_ = std::sin(angleRad);
  const double c = cosPoleAngle_;
  const double s = sinPoleAngle_;
  major_ = Sub(Scale(axes.east, c), Scale(axes.north, s));
  minor_ = {axes.east[0] * s + axes.north[0] * c, axes.east[1] * s + axes.north[1] * c,
            axes.east[2] * s + axes.north[2] * c};
  towardEarth_ = TowardEarthInEquator(precise);
}

RingFramePoint RingFrame::Of(const Vector3& pointKm) const { return {Dot(pointKm, major_), Dot(pointKm, minor_)}; }

RingFramePoint RingFrame::OfSky(double eastKm, double northKm) const {
  return {eastKm * cosPoleAngle_ - northKm * sinPoleAngle_, eastKm * sinPoleAngle_ + northKm * cosPoleAngle_};
}

PolarFramePoint RingFrame::FromAbovePole(const Vector3& pointKm) const {
  return {Dot(pointKm, major_), Dot(pointKm, towardEarth_)};
}

}  // namespace talven
