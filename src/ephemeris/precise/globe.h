// Saturn's oblate globe against a moon, as signed clearances: how far the
// moon stands outside the globe's disc seen from the Earth, outside the
// globe's shadow, and how far its own shadow falls from the face the Earth
// sees. The precise model's flags (transiting, occulted, eclipsed,
// shadowOnGlobe) are their signs and the event search times their roots,
// so that a flag changes exactly at the contacts the search lists.
//
// The globe is made a sphere of the equatorial radius by stretching the
// pole axis by equatorial / polar radius, which keeps lines straight. The
// lines of sight diverge from the Earth's centre and the sunlight from the
// Sun's, at their distances: a globe seen from D km hides a moon L km
// behind it out to R (1 + L/D) from the centre line, and its shadow (the
// cone of rays from the Sun's centre) reaches R (1 + L/S); with no
// distances given, both are taken as parallel lines.
#pragma once

#include <array>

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

// The tests a moon's disc is measured against (GlobeView::MeasureDisc).
enum class DiscTest { Earth, Sun, Shadow };

struct DiscClearance {
  double least = 0;
  double greatest = 0;
};

// The globe of one moment, its lines of sight stretched once for all the
// moons.
class GlobeView {
 public:
  // Unit vectors on the points' axes: from the Earth and from the Sun
  // toward Saturn, and Saturn's north pole; the Earth's and the Sun's
  // distances from Saturn's centre, km (0: infinitely far).
  GlobeView(const Vector3& earthToSaturn, const Vector3& sunToSaturn, const Vector3& pole,
            double earthDistanceKm = 0, double sunDistanceKm = 0);

  GlobeClearance Measure(const MoonPoints& points) const;

  // A moon's disc against one of the tests: the least and the greatest
  // clearance over its rim, so that the disc first touches the edge where
  // the least turns negative and lies wholly inside while the greatest is.
  // The rim is the circle of the moon's radius across the line of sight
  // for the Earth's test, across the sunlight for the other two. With a
  // Sun of an angular radius (radians, as Saturn sees it) the edges are
  // the penumbra's outer ones: Saturn's shadow widens by that angle with
  // the distance beyond the centre, and the moon's shadow on the globe by
  // the distance from the moon to the cloud tops; with 0, the sharp
  // shadows of Measure. The widening is taken on the globe made a sphere,
  // so it is up to the stretch (10%) too wide toward the poles.
  DiscClearance MeasureDisc(DiscTest test, const Vector3& centreKm, double radiusKm, double sunRadiusRad) const;

  // The Sun's clearance of a point as Measure gives it, its edge widened
  // as in MeasureDisc: how far outside the penumbra the point stands. With
  // the Sun's distance, exactly where the point first loses part of the
  // Sun's disc: the line from it to the Sun's limb nearest the globe
  // grazes the (stretched) globe.
  double PenumbraClearanceRadii(const Vector3& eclipseKm, double sunRadiusRad) const;

  // The fraction of the Sun's disc (of that angular radius as Saturn's
  // centre sees it) that a point sees past the globe, 1 in full sunlight
  // and 0 in the umbra.
  double SunlitFraction(const Vector3& eclipseKm, double sunRadiusRad) const;
  // The same over a moon's disc of that radius across the sunlight: the
  // share of the sunlight it gets.
  double DiscSunlitFraction(const Vector3& eclipseKm, double radiusKm, double sunRadiusRad) const;

  // The cloud top where the sunlight through a Saturn-centred point (km)
  // first meets the globe; where the light passes the globe, the point of
  // the line nearest the centre (after the stretch), so that it changes
  // smoothly at the globe's edge.
  Vector3 CloudTopUnderKm(const Vector3& pointKm) const;

 private:
  // The sunlight's direction through a stretched point: from the Sun's
  // centre, or along fromSun_ for a Sun infinitely far.
  Vector3 RayThrough(const Vector3& stretchedKm) const;

  Vector3 pole_;
  Vector3 fromEarth_;  // stretched, unit
  Vector3 fromSun_;    // stretched, unit
  // The Earth's and the Sun's distances from the centre, stretched, km (0:
  // infinitely far), and the Sun's as given, for its angular size.
  double earthKm_ = 0;
  double sunKm_ = 0;
  double sunScale_ = 0;
  // Unit vectors across the line of sight and across the sunlight (not
  // stretched), the rims' axes.
  std::array<Vector3, 2> earthRim_;
  std::array<Vector3, 2> sunRim_;
};

}  // namespace talven
