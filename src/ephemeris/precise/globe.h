// Saturn's oblate globe against a moon, as signed clearances: how far the
// moon stands outside the globe's disc seen from the Earth, outside the
// globe's shadow, and how far its own shadow falls from the face the Earth
// sees. The precise model's flags (transiting, occulted, eclipsed,
// shadowOnGlobe) are their signs and the event search times their roots,
// so that a flag changes exactly at the contacts the search lists.
//
// The globe is made a sphere of the equatorial radius by stretching the
// pole axis by equatorial / polar radius, which keeps lines straight, and
// the light from the Earth and from the Sun is taken as parallel lines.
#pragma once

#include "ephemeris/precise/vectors.h"

namespace talven {

// Where a moon stands for each test (Saturn-centred km, J2000 equator):
// against the globe as the Earth sees it, against Saturn's shadow, and
// where it cast the shadow the Earth sees on the globe; light time makes
// them differ (PreciseMoon's shifts).
struct MoonPoints {
  Vector3 seenKm{};
  Vector3 eclipseKm{};
  Vector3 shadowKm{};
};

// Clearances in equatorial radii, measured on the stretched globe.
struct GlobeClearance {
  // Distance from the line through Saturn's centre toward the Earth, less
  // the globe's radius: negative while the moon is in front of the globe's
  // disc or behind it.
  double earthClearanceRadii = 0;
  // Positive on the far side of the centre seen from the Earth.
  double beyondFromEarthRadii = 0;
  // The same for the Sun's rays: negative while the moon's shadow meets
  // the globe (moon sunward) or the moon is in the globe's shadow.
  double sunClearanceRadii = 0;
  double beyondFromSunRadii = 0;
  // Negative while the moon's shadow falls on the face of the globe the
  // Earth sees: the Sun's clearance, or where the shadow has met the globe
  // on the far side of the Earth's limb, how far beyond that limb (as a
  // fraction of the radius).
  double shadowClearanceRadii = 0;
  // Where the sunlight through the moon meets the cloud tops, Saturn
  // centred, km; meaningful only while ShadowOnGlobe().
  Vector3 shadowOnGlobeKm{};

  bool Transiting() const { return earthClearanceRadii < 0 && beyondFromEarthRadii < 0; }
  bool Occulted() const { return earthClearanceRadii < 0 && beyondFromEarthRadii > 0; }
  bool Eclipsed() const { return sunClearanceRadii < 0 && beyondFromSunRadii > 0; }
  bool ShadowOnGlobe() const { return shadowClearanceRadii < 0; }
};

// The globe of one moment, its lines of sight stretched once for all the
// moons.
class GlobeView {
 public:
  // Unit vectors on the points' axes: from the Earth and from the Sun
  // toward Saturn, and Saturn's north pole.
  GlobeView(const Vector3& earthToSaturn, const Vector3& sunToSaturn, const Vector3& pole);

  GlobeClearance Measure(const MoonPoints& points) const;

  // The cloud top where the sunlight through a Saturn-centred point (km)
  // first meets the globe; where the light passes the globe, the point of
  // the line nearest the centre (after the stretch), so that it changes
  // smoothly at the globe's edge.
  Vector3 CloudTopUnderKm(const Vector3& pointKm) const;

 private:
  Vector3 pole_;
  Vector3 fromEarth_;  // stretched, unit
  Vector3 fromSun_;    // stretched, unit
};

}  // namespace talven
