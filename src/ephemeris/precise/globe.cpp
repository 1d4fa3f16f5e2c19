#include "ephemeris/precise/globe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace talven {
namespace {

// Stretch of the pole axis that makes the globe a sphere.
constexpr double globeStretch = saturnEquatorialRadiusKm / saturnPolarRadiusKm;
constexpr double radiusSquaredKm2 = saturnEquatorialRadiusKm * saturnEquatorialRadiusKm;

Vector3 Stretched(const Vector3& v, const Vector3& pole) { return Add(v, Scale(pole, (globeStretch - 1) * Dot(v, pole))); }
Vector3 Unstretched(const Vector3& v, const Vector3& pole) {
  return Add(v, Scale(pole, (1 / globeStretch - 1) * Dot(v, pole)));
}

// A stretched point (km) seen along a stretched unit direction from a
// source that far from the centre (stretched km; 0 for one infinitely far,
// whose lines are parallel): how far beyond the centre, the square of its
// distance from the line through the centre, and how far the line from the
// source through the point passes from the centre, less the radius, in
// radii: negative while that line meets the globe. The clearance is taken
// as a difference before it is scaled so that its sign is exactly that of
// the comparison with the radius.
struct Sight {
  double alongKm = 0;
  double offAxisSquaredKm2 = 0;
  double clearanceRadii = 0;
};

Sight SightOf(const Vector3& stretchedKm, const Vector3& direction, double sourceKm = 0) {
  Sight sight;
  sight.alongKm = Dot(stretchedKm, direction);
  sight.offAxisSquaredKm2 = std::max(0.0, Dot(stretchedKm, stretchedKm) - sight.alongKm * sight.alongKm);
  double passKm = std::sqrt(sight.offAxisSquaredKm2);
  if (sourceKm > 0) {
    // The lines diverge from the source: the one through the point passes
    // the centre at offAxis * source / (distance from the source).
    const double beyondSourceKm = sourceKm + sight.alongKm;
    passKm *= sourceKm / std::sqrt(beyondSourceKm * beyondSourceKm + sight.offAxisSquaredKm2);
  }
  sight.clearanceRadii = (passKm - saturnEquatorialRadiusKm) / saturnEquatorialRadiusKm;
  return sight;
}

// The angle (radians) between two directions, good at small angles too.
double AngleBetween(const Vector3& a, const Vector3& b) { return std::atan2(Norm(Cross(a, b)), Dot(a, b)); }

// Points on a moon's rim: enough that, with the parabola through the least
// (greatest) one and its neighbours, the rim's extreme clearance is kept to
// well under a kilometre.
constexpr int kRimPoints = 32;

// The moon's shadow on the globe from a stretched caster: its clearance
// (GlobeClearance::shadowClearanceRadii) and where it meets the cloud tops.
struct CastShadow {
  double clearanceRadii = 0;
  Vector3 hitKm{};  // stretched; meaningful when the light meets the globe
  bool hits = false;
  // The way from the caster to the cloud tops along the sunlight (to the
  // point nearest the centre where the light passes the globe), km.
  double lengthKm = 0;
};

// From a stretched caster along the sunlight `ray` (stretched unit vector:
// from the Sun's centre through the caster), the Earth's limb taken from
// `earthKm` away (stretched; 0 infinitely far).
CastShadow CastFrom(const Vector3& caster, const Vector3& ray, const Vector3& fromEarth, double earthKm) {
  CastShadow shadow;
  const Sight cast = SightOf(caster, ray);
  const double depthKm = std::sqrt(std::max(0.0, radiusSquaredKm2 - cast.offAxisSquaredKm2));
  shadow.lengthKm = std::max(0.0, -cast.alongKm - depthKm);
  if (cast.alongKm >= 0) {
    // Beyond the centre from the Sun the shadow falls away from the globe;
    // on the way there the moon's clearance is more than one radius.
    shadow.clearanceRadii = std::max(cast.clearanceRadii, 1.0);
  } else if (cast.clearanceRadii >= 0) {
    shadow.clearanceRadii = cast.clearanceRadii;
  } else {
    // Where the sunlight through the moon first meets the (stretched)
    // globe, and which side of the Earth's limb that is on; the stretch
    // keeps the limb a plane, R^2 / D toward the Earth from the centre
    // (through it for an Earth infinitely far).
    shadow.hitKm = Add(caster, Scale(ray, -cast.alongKm - depthKm));
    shadow.hits = true;
    const double limbKm = earthKm > 0 ? radiusSquaredKm2 / earthKm : 0;
    shadow.clearanceRadii =
        std::max(cast.clearanceRadii, (Dot(shadow.hitKm, fromEarth) + limbKm) / saturnEquatorialRadiusKm);
  }
  return shadow;
}

// The sample of a closed rim with the least (sign 1) or greatest (-1) value.
int RimExtremeIndex(const std::array<double, kRimPoints>& values, double sign) {
  int best = 0;
  for (int k = 1; k < kRimPoints; ++k) {
    if (sign * values[static_cast<std::size_t>(k)] < sign * values[static_cast<std::size_t>(best)]) best = k;
  }
  return best;
}

// The extreme refined by the parabola through the extreme sample and its
// two neighbours: for a clearance that is smooth round the rim.
double ParabolaExtreme(const std::array<double, kRimPoints>& values, double sign) {
  const int best = RimExtremeIndex(values, sign);
  const double before = values[static_cast<std::size_t>((best + kRimPoints - 1) % kRimPoints)];
  const double at = values[static_cast<std::size_t>(best)];
  const double after = values[static_cast<std::size_t>((best + 1) % kRimPoints)];
  const double curvature = sign * (before - 2 * at + after);
  if (curvature <= 0) return at;
  return at - (after - before) * (after - before) / (8 * (before - 2 * at + after));
}

// The extreme refined by golden sections of the rim's angle about the
// extreme sample, keeping only values measured: the shadow's clearance has
// corners (where the sunlight through the rim starts to meet the globe,
// where its shadow crosses the Earth's limb) at which a parabola would
// overshoot. Eight sections narrow the angle to a fiftieth of a step.
// Farther than `settled` (radii) from zero the extreme sample is kept as it
// is: no refining moves it across zero, and only a sign is wanted there.
template <typename Value>
double SectionedExtreme(const std::array<double, kRimPoints>& values, double sign, double settled, Value&& value) {
  constexpr double kInverseGolden = 0.6180339887498949;
  constexpr double kStepRad = 2 * std::numbers::pi / kRimPoints;
  const int best = RimExtremeIndex(values, sign);
  if (std::fabs(values[static_cast<std::size_t>(best)]) > settled) return values[static_cast<std::size_t>(best)];
  double a = (best - 1) * kStepRad;
  double b = (best + 1) * kStepRad;
  double x1 = b - kInverseGolden * (b - a);
  double x2 = a + kInverseGolden * (b - a);
  double f1 = sign * value(x1);
  double f2 = sign * value(x2);
  double least = std::min({sign * values[static_cast<std::size_t>(best)], f1, f2});
  for (int i = 0; i < 8; ++i) {
    if (f1 < f2) {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - kInverseGolden * (b - a);
      f1 = sign * value(x1);
      least = std::min(least, f1);
    } else {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + kInverseGolden * (b - a);
      f2 = sign * value(x2);
      least = std::min(least, f2);
    }
  }
  return sign * least;
}

// The area two discs share, of radii a and b whose centres lie d apart.
double SharedArea(double a, double b, double d) {
  if (d >= a + b) return 0;
  if (d <= std::fabs(a - b)) return std::numbers::pi * std::min(a, b) * std::min(a, b);
  const double alpha = std::acos(std::clamp((d * d + a * a - b * b) / (2 * d * a), -1.0, 1.0));
  const double beta = std::acos(std::clamp((d * d + b * b - a * a) / (2 * d * b), -1.0, 1.0));
  const double kite = std::sqrt(std::max(0.0, (-d + a + b) * (d + a - b) * (d - a + b) * (d + a + b)));
  return a * a * alpha + b * b * beta - 0.5 * kite;
}

}  // namespace

GlobeView::GlobeView(const Vector3& earthToSaturn, const Vector3& sunToSaturn, const Vector3& pole,
                     double earthDistanceKm, double sunDistanceKm)
    : pole_(pole),
      fromEarth_(Unit(Stretched(earthToSaturn, pole))),
      fromSun_(Unit(Stretched(sunToSaturn, pole))),
      earthKm_(earthDistanceKm * Norm(Stretched(earthToSaturn, pole))),
      sunKm_(sunDistanceKm * Norm(Stretched(sunToSaturn, pole))),
      sunScale_(sunDistanceKm),
      earthRim_{Unit(Cross(earthToSaturn, pole)), Unit(Cross(earthToSaturn, Unit(Cross(earthToSaturn, pole))))},
      sunRim_{Unit(Cross(sunToSaturn, pole)), Unit(Cross(sunToSaturn, Unit(Cross(sunToSaturn, pole))))} {}

Vector3 GlobeView::RayThrough(const Vector3& stretchedKm) const {
  if (sunKm_ <= 0) return fromSun_;
  return Unit(Add(stretchedKm, Scale(fromSun_, sunKm_)));
}

GlobeClearance GlobeView::Measure(const MoonPoints& points) const {
  GlobeClearance g;
  const Sight seen = SightOf(Stretched(points.seenKm, pole_), fromEarth_, earthKm_);
  g.earthClearanceRadii = seen.clearanceRadii;
  g.beyondFromEarthRadii = seen.alongKm / saturnEquatorialRadiusKm;
  const Sight lit = SightOf(Stretched(points.eclipseKm, pole_), fromSun_, sunKm_);
  g.sunClearanceRadii = lit.clearanceRadii;
  g.beyondFromSunRadii = lit.alongKm / saturnEquatorialRadiusKm;

  // The shadow from where the moon cast it; the Sun's clearance above is
  // the eclipse's.
  const Vector3 caster = Stretched(points.shadowKm, pole_);
  const CastShadow shadow = CastFrom(caster, RayThrough(caster), fromEarth_, earthKm_);
  g.shadowClearanceRadii = shadow.clearanceRadii;
  if (shadow.hits) g.shadowOnGlobeKm = Unstretched(shadow.hitKm, pole_);
  return g;
}

// The Sun as a point beyond the centre sees it: the angle from the Sun's
// centre to Saturn's, and the Sun's angular radius toward the globe. The
// stretch turns the Sun's disc into an ellipse; its extent toward the
// globe (along m, across the line to the Sun, toward the centre) is what
// decides both where the limb nearest the globe is cut and how much of
// the disc a limb that is straight across it hides.
struct SunFromPoint {
  double gammaRad = 0;
  double sunRad = 0;
};

SunFromPoint SunSeenFrom(const Vector3& p, const Vector3& sunAt, const std::array<Vector3, 2>& sunRim,
                         const Vector3& pole, double sunRadiusRad, double sunScaleKm) {
  const Vector3 toSun = Sub(sunAt, p);
  const double toSunKm = Norm(toSun);
  const Vector3 w = Scale(toSun, 1 / toSunKm);
  const Vector3 toCentre = Scale(p, -1);
  const Vector3 across = Sub(toCentre, Scale(w, Dot(toCentre, w)));
  const double acrossKm = Norm(across);
  double stretch = 1;
  if (acrossKm > 0) {
    const Vector3 m = Scale(across, 1 / acrossKm);
    const double a = Dot(Stretched(sunRim[0], pole), m);
    const double b = Dot(Stretched(sunRim[1], pole), m);
    stretch = std::sqrt(a * a + b * b);
  }
  return {AngleBetween(toSun, toCentre), sunRadiusRad * sunScaleKm * stretch / toSunKm};
}

double GlobeView::PenumbraClearanceRadii(const Vector3& eclipseKm, double sunRadiusRad) const {
  const Vector3 p = Stretched(eclipseKm, pole_);
  const Sight lit = SightOf(p, fromSun_, sunKm_);
  if (sunKm_ <= 0) {
    return lit.clearanceRadii - std::max(0.0, lit.alongKm) * sunRadiusRad / saturnEquatorialRadiusKm;
  }
  // Sunward of the centre the Sun's clearance is the cast shadow's, as it
  // stands.
  if (lit.alongKm <= 0) return lit.clearanceRadii;
  // Seen from the point: the line toward the Sun's limb nearest the globe
  // passes the centre at |p| sin(gamma - sun), gamma the angle from the
  // Sun's centre to Saturn's.
  const SunFromPoint sun = SunSeenFrom(p, Scale(fromSun_, -sunKm_), sunRim_, pole_, sunRadiusRad, sunScale_);
  return (Norm(p) * std::sin(std::max(0.0, sun.gammaRad - sun.sunRad)) - saturnEquatorialRadiusKm) /
         saturnEquatorialRadiusKm;
}

double GlobeView::SunlitFraction(const Vector3& eclipseKm, double sunRadiusRad) const {
  const Vector3 p = Stretched(eclipseKm, pole_);
  const Sight lit = SightOf(p, fromSun_, sunKm_);
  if (lit.alongKm <= 0 || sunRadiusRad <= 0) return lit.alongKm > 0 && lit.clearanceRadii < 0 ? 0 : 1;
  // Well outside the penumbra or inside the umbra (the penumbra's half
  // width, widened by the stretch and a margin), nothing to work out.
  const double halfWidthRadii = 1.2 * lit.alongKm * sunRadiusRad / saturnEquatorialRadiusKm + 1e-3;
  if (lit.clearanceRadii > halfWidthRadii) return 1;
  if (lit.clearanceRadii < -halfWidthRadii) return 0;
  if (sunKm_ <= 0) {
    // Seen from the point, the Sun's disc and the globe's, both scaled by
    // the distance beyond the centre into the plane through the centre
    // across the sunlight.
    const double sunKm = lit.alongKm * sunRadiusRad;
    const double offAxisKm = std::sqrt(lit.offAxisSquaredKm2);
    return 1 - SharedArea(sunKm, saturnEquatorialRadiusKm, offAxisKm) / (std::numbers::pi * sunKm * sunKm);
  }
  // The Sun's disc and the globe's as the point sees them, as angles.
  const SunFromPoint sun = SunSeenFrom(p, Scale(fromSun_, -sunKm_), sunRim_, pole_, sunRadiusRad, sunScale_);
  const double globeRad = std::asin(std::min(1.0, saturnEquatorialRadiusKm / Norm(p)));
  return 1 - SharedArea(sun.sunRad, globeRad, sun.gammaRad) / (std::numbers::pi * sun.sunRad * sun.sunRad);
}

double GlobeView::DiscSunlitFraction(const Vector3& eclipseKm, double radiusKm, double sunRadiusRad) const {
  // Points spread evenly over the disc across the sunlight: the centre and
  // rings of 6, 12 and 18, each point standing for about the same area.
  double sum = 0;
  int count = 0;
  for (int ring = 0; ring < 4; ++ring) {
    const int points = ring == 0 ? 1 : 6 * ring;
    const double r = radiusKm * ring / 3.5;
    for (int k = 0; k < points; ++k) {
      const double angle = 2 * std::numbers::pi * (k + 0.5 * (ring % 2)) / points;
      const Vector3 point =
          Add(eclipseKm, Add(Scale(sunRim_[0], r * std::cos(angle)), Scale(sunRim_[1], r * std::sin(angle))));
      sum += SunlitFraction(point, sunRadiusRad);
      ++count;
    }
  }
  return sum / count;
}

DiscClearance GlobeView::MeasureDisc(DiscTest test, const Vector3& centreKm, double radiusKm,
                                     double sunRadiusRad) const {
  const std::array<Vector3, 2>& rim = test == DiscTest::Earth ? earthRim_ : sunRim_;
  double rimKm = radiusKm;
  if (test == DiscTest::Shadow && sunRadiusRad > 0) {
    const Vector3 caster = Stretched(centreKm, pole_);
    rimKm += CastFrom(caster, RayThrough(caster), fromEarth_, earthKm_).lengthKm * sunRadiusRad;
  }
  // The rim's directions, worked out once: the search measures discs in
  // its innermost loop.
  static const std::array<std::array<double, 2>, kRimPoints> kRim = [] {
    std::array<std::array<double, 2>, kRimPoints> rimAngles{};
    for (int k = 0; k < kRimPoints; ++k) {
      const double angle = 2 * std::numbers::pi * k / kRimPoints;
      rimAngles[static_cast<std::size_t>(k)] = {std::cos(angle), std::sin(angle)};
    }
    return rimAngles;
  }();
  const Vector3 across = Scale(rim[0], rimKm);
  const Vector3 up = Scale(rim[1], rimKm);
  const auto valueAt = [&](double c, double s) {
    const Vector3 point = Add(centreKm, Add(Scale(across, c), Scale(up, s)));
    switch (test) {
      case DiscTest::Earth: return SightOf(Stretched(point, pole_), fromEarth_, earthKm_).clearanceRadii;
      case DiscTest::Sun: return PenumbraClearanceRadii(point, sunRadiusRad);
      case DiscTest::Shadow: break;
    }
    const Vector3 caster = Stretched(point, pole_);
    return CastFrom(caster, RayThrough(caster), fromEarth_, earthKm_).clearanceRadii;
  };
  std::array<double, kRimPoints> values{};
  for (int k = 0; k < kRimPoints; ++k) {
    const auto& [c, s] = kRim[static_cast<std::size_t>(k)];
    values[static_cast<std::size_t>(k)] = valueAt(c, s);
  }
  if (test != DiscTest::Shadow) return {ParabolaExtreme(values, 1), ParabolaExtreme(values, -1)};
  const auto atAngle = [&](double angle) { return valueAt(std::cos(angle), std::sin(angle)); };
  // Between samples the rim moves a tenth of its radius; half its radius
  // leaves room for the clearance to change five times as fast, as it does
  // where the sunlight through the rim grazes the globe.
  const double settled = 0.5 * rimKm / saturnEquatorialRadiusKm;
  return {SectionedExtreme(values, 1, settled, atAngle), SectionedExtreme(values, -1, settled, atAngle)};
}

Vector3 GlobeView::CloudTopUnderKm(const Vector3& pointKm) const {
  const Vector3 p = Stretched(pointKm, pole_);
  const Vector3 ray = RayThrough(p);
  const double along = Dot(p, ray);
  const double offAxis2 = Dot(p, p) - along * along;
  return Unstretched(Add(p, Scale(ray, -along - std::sqrt(std::max(0.0, radiusSquaredKm2 - offAxis2)))), pole_);
}

}  // namespace talven
