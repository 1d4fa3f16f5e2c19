#include "ephemeris/precise/globe.h"

#include <algorithm>
#include <cmath>

namespace talven {
namespace {

// Stretch of the pole axis that makes the globe a sphere.
constexpr double globeStretch = saturnEquatorialRadiusKm / saturnPolarRadiusKm;
constexpr double radiusSquaredKm2 = saturnEquatorialRadiusKm * saturnEquatorialRadiusKm;

Vector3 Stretched(const Vector3& v, const Vector3& pole) { return Add(v, Scale(pole, (globeStretch - 1) * Dot(v, pole))); }
Vector3 Unstretched(const Vector3& v, const Vector3& pole) {
  return Add(v, Scale(pole, (1 / globeStretch - 1) * Dot(v, pole)));
}

// A stretched point (km) seen along a stretched unit direction: how far
// beyond the centre, the square of its distance from the line through the
// centre, and that distance less the radius, in radii. The clearance is
// taken as a difference before it is scaled so that its sign is exactly
// that of the comparison with the radius.
struct Sight {
  double alongKm = 0;
  double offAxisSquaredKm2 = 0;
  double clearanceRadii = 0;
};

Sight SightOf(const Vector3& stretchedKm, const Vector3& direction) {
  Sight sight;
  sight.alongKm = Dot(stretchedKm, direction);
  sight.offAxisSquaredKm2 = Dot(stretchedKm, stretchedKm) - sight.alongKm * sight.alongKm;
  sight.clearanceRadii =
      (std::sqrt(std::max(0.0, sight.offAxisSquaredKm2)) - saturnEquatorialRadiusKm) / saturnEquatorialRadiusKm;
  return sight;
}

}  // namespace

GlobeView::GlobeView(const Vector3& earthToSaturn, const Vector3& sunToSaturn, const Vector3& pole)
    : pole_(pole), fromEarth_(Unit(Stretched(earthToSaturn, pole))), fromSun_(Unit(Stretched(sunToSaturn, pole))) {}

GlobeClearance GlobeView::Measure(const MoonPoints& points) const {
  GlobeClearance g;
  const Sight seen = SightOf(Stretched(points.seenKm, pole_), fromEarth_);
  g.earthClearanceRadii = seen.clearanceRadii;
  g.beyondFromEarthRadii = seen.alongKm / saturnEquatorialRadiusKm;
  const Sight lit = SightOf(Stretched(points.eclipseKm, pole_), fromSun_);
  g.sunClearanceRadii = lit.clearanceRadii;
  g.beyondFromSunRadii = lit.alongKm / saturnEquatorialRadiusKm;

  // The shadow from where the moon cast it; the Sun's clearance above is
  // the eclipse's.
  const Vector3 caster = Stretched(points.shadowKm, pole_);
  const Sight cast = SightOf(caster, fromSun_);
  if (cast.alongKm >= 0) {
    // Beyond the centre from the Sun the shadow falls away from the globe;
    // on the way there the moon's clearance is more than one radius.
    g.shadowClearanceRadii = std::max(cast.clearanceRadii, 1.0);
  } else if (cast.clearanceRadii >= 0) {
    g.shadowClearanceRadii = cast.clearanceRadii;
  } else {
    // Where the sunlight through the moon first meets the (stretched)
    // globe, and which side of the Earth's limb that is on; the stretch
    // keeps the limb a plane through the centre.
    const Vector3 hit = Add(
        caster, Scale(fromSun_, -cast.alongKm - std::sqrt(std::max(0.0, radiusSquaredKm2 - cast.offAxisSquaredKm2))));
    g.shadowClearanceRadii = std::max(cast.clearanceRadii, Dot(hit, fromEarth_) / saturnEquatorialRadiusKm);
    g.shadowOnGlobeKm = Unstretched(hit, pole_);
  }
  return g;
}

Vector3 GlobeView::CloudTopUnderKm(const Vector3& pointKm) const {
  const Vector3 p = Stretched(pointKm, pole_);
  const double along = Dot(p, fromSun_);
  const double offAxis2 = Dot(p, p) - along * along;
  return Unstretched(Add(p, Scale(fromSun_, -along - std::sqrt(std::max(0.0, radiusSquaredKm2 - offAxis2)))), pole_);
}

}  // namespace talven
