// The Earth view: Saturn as the observer's optics show it; the inverting
// telescope's view, the one the screen was first drawn for, has south up.
#include <cmath>
#include <optional>

#include "display/colours.h"
#include "display/observation_screen.h"
#include "ephemeris/sky_model.h"

namespace talven {

namespace {

// The polar semi-axis of the globe is 0.9 of the equatorial one.
constexpr double kGlobeFlattening = 0.9;
// Steps of mean longitude along a drawn true orbit.
constexpr int kOrbitStepDeg = 2;
constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;

double Sign(float value) { return value > 0 ? 1.0 : (value < 0 ? -1.0 : 0.0); }

// How the view is turned from the inverting telescope's: a star diagonal
// mirrors it top to bottom, the eye sees it turned half a turn. Points are
// placed as the inverting view places them and then turned about the view's
// centre, so that a mirrored marker is the exact mirror image.
struct ViewTurn {
  bool acrossX = false;  // left and right swapped
  bool acrossY = false;  // top and bottom swapped
  float cx = 0;
  float cy = 0;

  float X(float x) const { return acrossX ? static_cast<float>(2.0 * cx - x) : x; }
  float Y(float y) const { return acrossY ? static_cast<float>(2.0 * cy - y) : y; }
};

ViewTurn TurnOf(Orientation orientation, float cx, float cy) {
  switch (orientation) {
    case Orientation::Mirrored:
      return {false, true, cx, cy};
    case Orientation::Direct:
      return {true, true, cx, cy};
    case Orientation::Inverted:
      break;
  }
  return {false, false, cx, cy};
}

struct Point {
  float x, y;
};

// The compact model's moons: on circles in the ring plane (Iapetus on one in
// a plane of its own) at their orbit longitudes. Its pixels round the
// offsets in its own way (the minor-axis offset is rounded down in pixels,
// Iapetus's before its plane is turned), which ties them to these formulas;
// the precise moons, placed in kilometres, have a routine of their own.
void PlaceClassicMoons(ProgramState& state, platform::Screen& screen, double s, const ViewTurn& turn,
                       float ringAspect) {
  const DisplayProfile& profile = state.profile;
  const SaturnEphemeris& ephemeris = state.ephemeris;
  const float cx = turn.cx;
  const float cy = turn.cy;
  const platform::EllipseShape ringShape{std::nullopt, std::nullopt, ringAspect};

  const double tiltSine = std::sin(static_cast<double>(ephemeris.ringTiltEarthDeg) * degToRad);
  const bool orbitsShown = AsIndex(state.view.orbitsShown) == 1;
  for (int i = 1; i <= satelliteCount - 1; ++i) {
    SatelliteRecord& moon = state.catalogue[i];
    const double orbitRadius = moon.orbitRadiusKm * s;
    // An orbit is drawn only while its projected half-height stays within
    // half the view's height; its width may still run off the screen.
    if (orbitRadius * ringAspect < profile.yMax / 4.0 && orbitsShown) {
      platform::DrawEllipse(screen, cx, cy, static_cast<float>(orbitRadius), kDarkGrey, ringShape);
    }
    const double longitudeRad = static_cast<double>(moon.orbitLongitudeDeg) * degToRad;
    moon.screenX[EarthView] = turn.X(static_cast<float>(cx - std::sin(longitudeRad) * orbitRadius));
    // The signed tilt puts the near side of the orbit below the centre for a
    // positive tilt and above it for a negative one.
    moon.screenY[EarthView] = turn.Y(static_cast<float>(
        std::floor(std::cos(longitudeRad) * moon.orbitRadiusKm * tiltSine * s / profile.pixelAspect) + cy));
    // The test is against the upper edge of the polar box, not the frame, so
    // a moon may show in the strip between the two.
    if (moon.screenY[EarthView] < profile.yMax / 2.0) {
      platform::DrawEllipse(screen, moon.screenX[EarthView], moon.screenY[EarthView], moon.markerRadius,
                            static_cast<float>(AsIndex(moon.markerColour)));
    }
  }

  // Iapetus's orbit is inclined to the rings, so it has a plane of its own:
  // tilted by iapetusTiltEarthDeg and turned in the sky by
  // iapetusSkyRotationDeg against the ring ellipse.
  SatelliteRecord& iapetus = state.catalogue[satelliteCount];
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
    return Point{turn.X(static_cast<float>(cx + u * rotationCos + v * rotationSin)),
                 turn.Y(static_cast<float>(cy - u * rotationSin + v * rotationCos))};
  };
  const Point at = orbitPoint(iapetus.orbitLongitudeDeg);
  iapetus.screenX[EarthView] = at.x;
  iapetus.screenY[EarthView] = at.y;
  const bool inside = !(at.x > profile.xMax || at.x < 0 || at.y > profile.yMax / 2.0 || at.y < 0);
  if (inside) {
    if (AsIndex(state.view.orbitsShown) != 0) {
      const double viewBottom = profile.yMax / 2.0;
      Point previous = orbitPoint(0);
      for (int angleDeg = 0; angleDeg <= 360; angleDeg += 2) {
        const Point next = orbitPoint(angleDeg);
        if (next.y < viewBottom && previous.y < viewBottom) {
          platform::DrawLine(screen, previous.x, previous.y, next.x, next.y, kDarkGrey);
        }
        previous = next;
      }
    }
    platform::DrawEllipse(screen, at.x, at.y, iapetus.markerRadius,
                          static_cast<float>(AsIndex(iapetus.markerColour)));
  }
}

// A point of the precise model's ring frame (km) on the screen.
Point OnScreen(const DisplayProfile& profile, double s, const ViewTurn& turn, double majorKm, double minorKm) {
  return Point{turn.X(static_cast<float>(turn.cx + majorKm * s)),
               turn.Y(static_cast<float>(std::floor(minorKm * s / profile.pixelAspect) + turn.cy))};
}

// Where the compact model shows a marker, the precise one does too: the
// inner moons while above the polar box, Iapetus while inside the view.
bool MarkerShown(const DisplayProfile& profile, int index, const Point& at) {
  if (index < satelliteCount) return at.y < profile.yMax / 2.0;
  return !(at.x > profile.xMax || at.x < 0 || at.y > profile.yMax / 2.0 || at.y < 0);
}

// Each moon's true apparent orbit for its current elements, as a line
// through points a few degrees of mean longitude apart, under the compact
// model's rule for when it is drawn: an inner moon's while its half-height
// stays within half the view's height, Iapetus's while its marker is in the
// view; no segment reaches into the polar box.
void DrawPreciseOrbit(const ProgramState& state, platform::Screen& screen, double s, const ViewTurn& turn,
                      int index, bool markerInside) {
  const DisplayProfile& profile = state.profile;
  if (index == satelliteCount && !markerInside) return;
  const PreciseMoon& moon = state.precise.moons[static_cast<std::size_t>(index - 1)];
  const RingFrame frame(state.precise);
  std::array<Point, 360 / kOrbitStepDeg + 1> points{};
  for (std::size_t k = 0; k < points.size(); ++k) {
    const double longitudeRad = moon.meanLongitudeRad + static_cast<double>(k) * kOrbitStepDeg * kRadPerDeg;
    const RingFramePoint p = frame.OrbitPoint(moon, longitudeRad);
    // One point beyond the half-height an inner orbit may have is enough
    // to leave it out.
    if (index < satelliteCount && std::fabs(p.minorKm * s / profile.pixelAspect) >= profile.yMax / 4.0) return;
    points[k] = OnScreen(profile, s, turn, p.majorKm, p.minorKm);
  }
  const double viewBottom = profile.yMax / 2.0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    if (points[k].y < viewBottom && points[k - 1].y < viewBottom) {
      platform::DrawLine(screen, points[k - 1].x, points[k - 1].y, points[k].x, points[k].y, kDarkGrey);
    }
  }
}

// The precise model's moons at their true offsets. A moon behind the globe
// is not drawn; one in front of it is drawn after the globe's repaint, by
// DrawOverGlobe; one in Saturn's shadow is dark grey.
void PlacePreciseMoons(ProgramState& state, platform::Screen& screen, double s, const ViewTurn& turn) {
  const DisplayProfile& profile = state.profile;
  const bool orbitsShown = AsIndex(state.view.orbitsShown) == 1;
  for (int i = 1; i <= satelliteCount; ++i) {
    SatelliteRecord& moon = state.catalogue[i];
    const Point at = OnScreen(profile, s, turn, moon.ringMajorKm, moon.ringMinorKm);
    moon.screenX[EarthView] = at.x;
    moon.screenY[EarthView] = at.y;
    const bool shown = MarkerShown(profile, i, at);
    if (orbitsShown) DrawPreciseOrbit(state, screen, s, turn, i, shown);
    if (shown && AsIndex(moon.occulted) == 0 && AsIndex(moon.transiting) == 0) {
      const float colour = AsIndex(moon.eclipsed) == 1 ? kDarkGrey : static_cast<float>(AsIndex(moon.markerColour));
      platform::DrawEllipse(screen, at.x, at.y, moon.markerRadius, colour);
    }
  }
}

// What lies on the globe's near face, after its repaint: the moons in front
// of it and the moons' shadows on it, each shadow a black dot of its moon's
// marker size. The compact model sets none of the flags.
void DrawOverGlobe(ProgramState& state, platform::Screen& screen, double s, const ViewTurn& turn) {
  for (int i = 1; i <= satelliteCount; ++i) {
    const SatelliteRecord& moon = state.catalogue[i];
    if (AsIndex(moon.shadowOnGlobe) == 1) {
      const Point dot = OnScreen(state.profile, s, turn, moon.shadowMajorKm, moon.shadowMinorKm);
      platform::DrawEllipse(screen, dot.x, dot.y, moon.markerRadius, kBlack);
    }
  }
  // The moons after the shadows: a moon in front of the globe covers a
  // shadow, never the other way round.
  for (int i = 1; i <= satelliteCount; ++i) {
    const SatelliteRecord& moon = state.catalogue[i];
    if (AsIndex(moon.transiting) == 1) {
      const float colour = AsIndex(moon.eclipsed) == 1 ? kDarkGrey : static_cast<float>(AsIndex(moon.markerColour));
      platform::DrawEllipse(screen, moon.screenX[EarthView], moon.screenY[EarthView], moon.markerRadius, colour);
    }
  }
}

}  // namespace

void DrawEarthView(ProgramState& state, platform::Screen& screen, float viewScale) {
  const DisplayProfile& profile = state.profile;
  const SaturnEphemeris& ephemeris = state.ephemeris;
  const double s = viewScale;

  const float cx = static_cast<float>(profile.xMax / 2.0);
  const float cy = static_cast<float>(profile.yMax / 4.0);
  const ViewTurn turn = TurnOf(state.choices.orientation, cx, cy);
  // A view turned top to bottom shows the rings' near side where the tilt of
  // the other sign would put it, so the rings and the globe's repaint follow
  // the tilt as it looks on the screen.
  const float shownTilt = turn.acrossY ? -ephemeris.ringTiltEarthDeg : ephemeris.ringTiltEarthDeg;

  float ringAspect = static_cast<float>(
      std::sin(static_cast<double>(shownTilt) * degToRad) / profile.pixelAspect);
  float arcStart = 0;
  float arcEnd = pi;
  // The repainted half of the globe is the one in front of the rings' far
  // side: the upper half unless the north face is turned to the Earth.
  if (ringAspect < 0) {
    arcStart = pi;
    arcEnd = 0;
    ringAspect = -ringAspect;
  }
  const float globeAspect = static_cast<float>(kGlobeFlattening / profile.pixelAspect);
  const double globeRadius = saturnRadiusKm * s;

  platform::DrawEllipse(screen, cx, cy, static_cast<float>(globeRadius), kLightGrey, platform::EllipseShape{std::nullopt, std::nullopt, globeAspect});
  platform::FloodFill(screen, cx, cy, kLightGrey, kLightGrey);

  // Each ring's outlines lie one pixel outside its true edges, so that the
  // fills cover the whole width of the ring.
  const platform::EllipseShape ringShape{std::nullopt, std::nullopt, ringAspect};
  for (const double radius : {ringBInnerKm * s - 1, ringBOuterKm * s + 1, ringAInnerKm * s - 1,
                              ringAOuterKm * s + 1}) {
    platform::DrawEllipse(screen, cx, cy, static_cast<float>(radius), kDarkGrey, ringShape);
  }
  const double middleB = (static_cast<double>(ringBInnerKm) + ringBOuterKm) * s / 2;
  const double middleA = (static_cast<double>(ringAInnerKm) + ringAOuterKm) * s / 2;
  for (const double seedX : {cx - middleB, cx + middleB, cx - middleA, cx + middleA}) {
    platform::FloodFill(screen, static_cast<float>(seedX), cy, kLightGrey, kDarkGrey);
  }

  if (state.choices.model == SkyModel::Precise) {
    PlacePreciseMoons(state, screen, s, turn);
  } else {
    PlaceClassicMoons(state, screen, s, turn, ringAspect);
  }

  // The far side of the rings passes behind the globe: close off the half of
  // the globe in front of it with a black half-outline and equator, repaint
  // it light grey, so that the ring outlines, orbits and markers behind the
  // planet vanish, and outline it again. The blue pass over the same region
  // first means the half is covered even by a fill that would stop at pixels
  // already of its paint colour; no blue is left.
  const platform::EllipseShape halfShape{arcStart, arcEnd, globeAspect};
  const float halfRadius = static_cast<float>(globeRadius + 1);
  const float equatorLeft = static_cast<float>(cx - globeRadius - 1);
  const float equatorRight = static_cast<float>(cx + globeRadius + 1);
  platform::DrawEllipse(screen, cx, cy, halfRadius, kBlack, halfShape);
  platform::DrawLine(screen, equatorLeft, cy, equatorRight, cy, kBlack);
  const float seedY = static_cast<float>(cy - globeRadius * Sign(shownTilt) / 2);
  platform::FloodFill(screen, cx, seedY, kBlue, kBlack);
  platform::FloodFill(screen, cx, seedY, kLightGrey, kBlack);
  platform::DrawEllipse(screen, cx, cy, halfRadius, kDarkGrey, halfShape);
  platform::DrawLine(screen, equatorLeft, cy, equatorRight, cy, kLightGrey);

  DrawOverGlobe(state, screen, s, turn);
}

}  // namespace talven
