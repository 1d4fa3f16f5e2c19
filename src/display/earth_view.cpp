// The Earth view: Saturn as an inverting telescope shows it, south up.
#include <cmath>
#include <optional>

#include "display/colours.h"
#include "display/observation_screen.h"

namespace talven {

namespace {

// The polar semi-axis of the globe is 0.9 of the equatorial one.
constexpr double kGlobeFlattening = 0.9;

double Sign(float value) { return value > 0 ? 1.0 : (value < 0 ? -1.0 : 0.0); }

}  // namespace

void DrawEarthView(ProgramState& state, platform::Screen& screen, float viewScale) {
  const DisplayProfile& profile = state.profile;
  const SaturnEphemeris& ephemeris = state.ephemeris;
  const double s = viewScale;

  const float cx = static_cast<float>(profile.xMax / 2.0);
  const float cy = static_cast<float>(profile.yMax / 4.0);

  float ringAspect = static_cast<float>(
      std::sin(static_cast<double>(ephemeris.ringTiltEarthDeg) * degToRad) / profile.pixelAspect);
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
    moon.screenX[EarthView] = static_cast<float>(cx - std::sin(longitudeRad) * orbitRadius);
    // The signed tilt puts the near side of the orbit below the centre for a
    // positive tilt and above it for a negative one.
    moon.screenY[EarthView] = static_cast<float>(
        std::floor(std::cos(longitudeRad) * moon.orbitRadiusKm * tiltSine * s / profile.pixelAspect) + cy);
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
  {
    SatelliteRecord& iapetus = state.catalogue[satelliteCount];
    const double radius = iapetus.orbitRadiusKm;
    const double tiltSineIapetus = std::sin(static_cast<double>(ephemeris.iapetusTiltEarthDeg) * degToRad);
    const double rotationRad = static_cast<double>(ephemeris.iapetusSkyRotationDeg) * degToRad;
    const double rotationCos = std::cos(rotationRad);
    const double rotationSin = std::sin(rotationRad);
    struct Point {
      float x, y;
    };
    // Only the offset along the minor axis is rounded down, before the turn.
    const auto orbitPoint = [&](double angleDeg) {
      const double angleRad = angleDeg * degToRad;
      const float u = static_cast<float>(-std::sin(angleRad) * radius * s);
      const float v = static_cast<float>(
          std::floor(std::cos(angleRad) * radius * tiltSineIapetus * s / profile.pixelAspect));
      return Point{static_cast<float>(cx + u * rotationCos + v * rotationSin),
                   static_cast<float>(cy - u * rotationSin + v * rotationCos)};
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
  const float seedY = static_cast<float>(cy - globeRadius * Sign(ephemeris.ringTiltEarthDeg) / 2);
  platform::FloodFill(screen, cx, seedY, kBlue, kBlack);
  platform::FloodFill(screen, cx, seedY, kLightGrey, kBlack);
  platform::DrawEllipse(screen, cx, cy, halfRadius, kDarkGrey, halfShape);
  platform::DrawLine(screen, equatorLeft, cy, equatorRight, cy, kLightGrey);
}

}  // namespace talven
