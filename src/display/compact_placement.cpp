// The compact model's placement: its moons on circles in the ring plane (in
// the Earth view Iapetus on one in a plane of its own) at their orbit
// longitudes. Its pixels round the offsets in its own way (the minor-axis
// offset is rounded down in pixels, Iapetus's before its plane is turned),
// which ties them to these formulas; the precise moons, placed in
// kilometres, have a placement of their own.
#include <algorithm>
#include <cmath>

#include "display/moon_placement.h"
#include "display/view_geometry.h"

namespace talven {

namespace {

void PlaceOnTheSky(ProgramState& state, double s) {
  const DisplayProfile& profile = state.profile;
  const SaturnEphemeris& ephemeris = state.ephemeris;
  const EarthViewFrame frame = EarthFrameOf(state);
  const ViewTurn& turn = frame.turn;
  const float cx = frame.cx;
  const float cy = frame.cy;

  const double tiltSine = std::sin(static_cast<double>(ephemeris.ringTiltEarthDeg) * degToRad);
  const bool orbitsShown = AsIndex(state.view.orbitsShown) == 1;
  for (int i = 1; i <= satelliteCount - 1; ++i) {
    const SatelliteRecord& moon = state.catalogue[i];
    MoonPlacement& placed = state.placements.earth[i];
    ClearPlacement(placed);
    const double orbitRadius = moon.orbitRadiusKm * s;
    // An orbit is drawn only while its projected half-height stays within
    // half the view's height; its width may still run off the screen.
    if (orbitRadius * frame.ringAspect < profile.yMax / 4.0 && orbitsShown) {
      placed.orbit = OrbitDrawn::Ellipse;
      placed.orbitCentre = {cx, cy};
      placed.orbitRadius = static_cast<float>(orbitRadius);
      placed.orbitAspect = frame.ringAspect;
    }
    const double longitudeRad = static_cast<double>(moon.orbitLongitudeDeg) * degToRad;
    placed.at.x = turn.X(static_cast<float>(cx - std::sin(longitudeRad) * orbitRadius));
    // The signed tilt puts the near side of the orbit below the centre for a
    // positive tilt and above it for a negative one.
    placed.at.y = turn.Y(static_cast<float>(
        std::floor(std::cos(longitudeRad) * moon.orbitRadiusKm * tiltSine * s / profile.pixelAspect) + cy));
    placed.radius = moon.markerRadius;
    placed.colour = static_cast<float>(AsIndex(moon.markerColour));
    // The test is against the upper edge of the polar box, not the frame, so
    // a moon may show in the strip between the two.
    placed.blinks = placed.at.y < profile.yMax / 2.0;
    if (placed.blinks) placed.marker = MarkerDrawn::WithOrbit;
  }

  // Iapetus's orbit is inclined to the rings, so it has a plane of its own:
  // tilted by iapetusTiltEarthDeg and turned in the sky by
  // iapetusSkyRotationDeg against the ring ellipse.
  const SatelliteRecord& iapetus = state.catalogue[satelliteCount];
  MoonPlacement& placed = state.placements.earth[satelliteCount];
  ClearPlacement(placed);
  const double radius = iapetus.orbitRadiusKm;
  const double tiltSineIapetus = std::sin(static_cast<double>(ephemeris.iapetusTiltEarthDeg) * degToRad);
  const double rotationRad = static_cast<double>(ephemeris.iapetusSkyRotationDeg) * degToRad;
  const double rotationCos = std::cos(rotationRad);
  const double rotationSin = std::sin(rotationRad);
  // Only the offset along the minor axis is rounded down, before the turn.
  const auto orbitPoint = [&](double angleDeg) {
    const double angleRad = angleDeg * degToRad;
    const float u = static_cast<float>(-std::sin(angleRad) * radius * s);
    const float v = static_cast<float>(
        std::floor(std::cos(angleRad) * radius * tiltSineIapetus * s / profile.pixelAspect));
    return ScreenPoint{turn.X(static_cast<float>(cx + u * rotationCos + v * rotationSin)),
                       turn.Y(static_cast<float>(cy - u * rotationSin + v * rotationCos))};
  };
  placed.at = orbitPoint(iapetus.orbitLongitudeDeg);
  placed.radius = iapetus.markerRadius;
  placed.colour = static_cast<float>(AsIndex(iapetus.markerColour));
  // The marker and its orbit only while the moon is inside the view, its
  // bounds included; the blink, as for the inner moons, above the polar box.
  const ScreenPoint at = placed.at;
  const bool inside = !(at.x > profile.xMax || at.x < 0 || at.y > profile.yMax / 2.0 || at.y < 0);
  placed.blinks = at.y < profile.yMax / 2.0;
  if (!inside) return;
  placed.marker = MarkerDrawn::WithOrbit;
  if (AsIndex(state.view.orbitsShown) != 0) {
    // Through every second degree of the orbit, the chain starting with its
    // first point alone.
    OrbitPolyline& line = placed.orbitLine;
    line.points[0] = orbitPoint(0);
    line.count = 1;
    for (int angleDeg = 0; angleDeg <= 360; angleDeg += 2) {
      line.points[static_cast<std::size_t>(line.count++)] = orbitPoint(angleDeg);
    }
    placed.orbit = OrbitDrawn::Polyline;
  }
}

void PlaceFromAboveThePole(ProgramState& state, double s) {
  const DisplayProfile& profile = state.profile;
  const ScreenPoint centre = PolarCentre(profile);
  const float px = centre.x;
  const float py = centre.y;
  // The bound is read once, before the loop; never beyond the catalogue.
  const int innermostShown = std::min(AsIndex(state.view.zoomLevel), satelliteCount);
  for (int i = 1; i <= satelliteCount; ++i) {
    const SatelliteRecord& moon = state.catalogue[i];
    MoonPlacement& placed = state.placements.polar[i];
    ClearPlacement(placed);
    if (i > innermostShown) continue;
    const double orbitRadius = moon.orbitRadiusKm * s;
    placed.orbit = OrbitDrawn::Ellipse;
    placed.orbitCentre = {px, py};
    placed.orbitRadius = static_cast<float>(orbitRadius);
    // Its longitude counted from the Earth's direction, with the rounding
    // its pixels have always had.
    const double longitudeRad = static_cast<double>(moon.orbitLongitudeDeg) * degToRad;
    placed.at.x = static_cast<float>(px - std::sin(longitudeRad) * orbitRadius);
    placed.at.y = static_cast<float>(std::floor(std::cos(longitudeRad) * orbitRadius / profile.pixelAspect) + py);
    placed.radius = moon.markerRadius;
    placed.colour = static_cast<float>(AsIndex(moon.markerColour));
    placed.marker = MarkerDrawn::WithOrbit;
    placed.blinks = static_cast<float>(i) <= state.view.zoomLevel;
  }
}

}  // namespace

void PlaceCompactMoons(ProgramState& state, float viewScale) {
  PlaceOnTheSky(state, viewScale);
  PlaceFromAboveThePole(state, viewScale);
}

}  // namespace talven
