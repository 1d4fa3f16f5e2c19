// The polar view: the system from above Saturn's south pole, the Earth
// toward the bottom of the box and the Sun turned from it by the
// Sun-Saturn-Earth angle.
#include <algorithm>
#include <cmath>
#include <utility>

#include "display/colours.h"
#include "display/observation_screen.h"
#include "ephemeris/sky_model.h"

namespace talven {

bool PolarMarkerInsideBox(const DisplayProfile& profile, float x, float y, float radius) {
  const double left = 5.0 * profile.xMax / 16.0;
  const double top = profile.yMax / 2.0;
  const double right = 11.0 * profile.xMax / 16.0;
  const double bottom = profile.yMax - 1.0;
  return x - radius > left && x + radius < right && y - radius > top && y + radius < bottom;
}

namespace {

// Mean longitude between the points of a true orbit: the orbits that fit
// the box are at most about 120 pixels across, where a chord of 4 degrees
// stays within a tenth of a pixel of the curve.
constexpr int kOrbitPoints = 90;
constexpr double kOrbitStepRad = 2 * 3.14159265358979323846 / kOrbitPoints;

// The moon's true orbit for its current elements, seen from above the pole
// as its marker is placed, instead of the compact model's circle: Titan's
// and Hyperion's eccentric orbits, Iapetus's tilted one. Only segments
// wholly inside the box are drawn.
void DrawPreciseOrbit(const ProgramState& state, platform::Screen& screen, double s, float px, float py,
                      int index) {
  const DisplayProfile& profile = state.profile;
  const PreciseMoon& moon = state.precise.moons[static_cast<std::size_t>(index - 1)];
  const RingFrame frame(state.precise);
  const auto pointAt = [&](int k) {
    const PolarFramePoint p = frame.PolarOrbitPoint(moon, moon.meanLongitudeRad + k * kOrbitStepRad);
    return std::pair{static_cast<float>(px + p.majorKm * s),
                     static_cast<float>(std::floor(p.towardEarthKm * s / profile.pixelAspect) + py)};
  };
  auto previous = pointAt(0);
  for (int k = 1; k <= kOrbitPoints; ++k) {
    const auto next = pointAt(k);
    if (PolarMarkerInsideBox(profile, previous.first, previous.second, 0) &&
        PolarMarkerInsideBox(profile, next.first, next.second, 0)) {
      platform::DrawLine(screen, previous.first, previous.second, next.first, next.second, kDarkGrey);
    }
    previous = next;
  }
}

}  // namespace

void DrawPolarView(ProgramState& state, platform::Screen& screen, float viewScale) {
  const DisplayProfile& profile = state.profile;
  const double s = viewScale;

  const float px = static_cast<float>(std::floor(profile.xMax / 2.0));
  const float py = static_cast<float>(3.0 * profile.yMax / 4.0);

  const double alpha = static_cast<double>(state.ephemeris.sunSaturnEarthAngleDeg) * degToRad;
  const double globeRadius = saturnRadiusKm * s;
  // The terminator is a diameter turned by the angle, lengthened by one pixel
  // at each end horizontally so that the shadow edges start outside the
  // globe's outline.
  const float terminatorRightX = static_cast<float>(globeRadius * std::cos(alpha) + px + 1);
  const float terminatorRightY = static_cast<float>(globeRadius * std::sin(alpha) + py);
  const float terminatorLeftX = static_cast<float>(px - globeRadius * std::cos(alpha) - 1);
  const float terminatorLeftY = static_cast<float>(py - globeRadius * std::sin(alpha));
  // Both edges are shifted by the same amount, taken over a quarter of the
  // screen height; for the angles that occur they differ by under a pixel.
  const float shadowShift = static_cast<float>(std::tan(alpha) * profile.yMax / 4.0);

  for (const float edgeKm : {ringBInnerKm, ringBOuterKm, ringAInnerKm, ringAOuterKm}) {
    platform::DrawEllipse(screen, px, py, static_cast<float>(edgeKm * s), kDarkGrey);
  }
  const double middleB = (static_cast<double>(ringBInnerKm) + ringBOuterKm) * s / 2;
  const double middleA = (static_cast<double>(ringAInnerKm) + ringAOuterKm) * s / 2;
  for (const double seedX : {px - middleB, px + middleB, px - middleA, px + middleA}) {
    platform::FloodFill(screen, static_cast<float>(seedX), py, kLightGrey, kDarkGrey);
  }
  // Light grey circles just inside each edge keep the dark outline only one
  // pixel wide on the rings' faces.
  for (const double radius : {ringBInnerKm * s + 1, ringBOuterKm * s - 1, ringAInnerKm * s + 1,
                              ringAOuterKm * s - 1}) {
    platform::DrawEllipse(screen, px, py, static_cast<float>(radius), kLightGrey);
  }
  platform::DrawEllipse(screen, px, py, static_cast<float>(globeRadius), kLightGrey);
  platform::FloodFill(screen, px, py, kLightGrey, kLightGrey);

  // The box's upper edge closes the shadow region above the globe.
  const float boxLeft = static_cast<float>(5.0 * profile.xMax / 16.0);
  const float boxTop = static_cast<float>(profile.yMax / 2.0);
  const float boxRight = static_cast<float>(11.0 * profile.xMax / 16.0);
  const float boxBottom = static_cast<float>(profile.yMax - 1.0);
  platform::DrawBox(screen, boxLeft, boxTop, boxRight, boxBottom, kWhite);

  const auto drawShadowOutline = [&](float colour) {
    platform::DrawLine(screen, terminatorRightX, terminatorRightY, terminatorLeftX, terminatorLeftY, colour);
    platform::DrawLine(screen, static_cast<float>(terminatorRightX + shadowShift), boxTop, terminatorRightX,
                       terminatorRightY, colour);
    platform::DrawLine(screen, static_cast<float>(terminatorLeftX + shadowShift), boxTop, terminatorLeftX,
                       terminatorLeftY, colour);
  };
  drawShadowOutline(kWhite);
  // The night side and the shadow: the seed two pixels above the centre lies
  // on the far side of the terminator from the Sun. Dark grey first, then
  // black over the same region.
  const float nightSeedY = static_cast<float>(py - 2.0);
  platform::FloodFill(screen, px, nightSeedY, kDarkGrey, kWhite);
  platform::FloodFill(screen, px, nightSeedY, kBlack, kWhite);
  // No white line is left: the lit globe and rings end at the shadow.
  drawShadowOutline(kBlack);

  // The orbits and markers lie over the night side and the shadow.
  // The bound is read once, before the loop; never beyond the catalogue.
  const int innermostShown = std::min(AsIndex(state.view.zoomLevel), satelliteCount);
  const bool precise = state.choices.model == SkyModel::Precise;
  for (int i = 1; i <= innermostShown; ++i) {
    SatelliteRecord& moon = state.catalogue[i];
    const double orbitRadius = moon.orbitRadiusKm * s;
    if (precise) {
      DrawPreciseOrbit(state, screen, s, px, py, i);
    } else {
      platform::DrawEllipse(screen, px, py, static_cast<float>(orbitRadius), kDarkGrey);
    }
    if (precise) {
      // The true place in the equatorial plane: across as on the rings'
      // major axis in the Earth view, and toward the Earth downward.
      moon.screenX[PolarView] = static_cast<float>(px + moon.ringMajorKm * s);
      moon.screenY[PolarView] = static_cast<float>(std::floor(moon.towardEarthKm * s / profile.pixelAspect) + py);
    } else {
      // The compact model's circle, its longitude counted from the Earth's
      // direction, with the rounding its pixels have always had.
      const double longitudeRad = static_cast<double>(moon.orbitLongitudeDeg) * degToRad;
      moon.screenX[PolarView] = static_cast<float>(px - std::sin(longitudeRad) * orbitRadius);
      moon.screenY[PolarView] =
          static_cast<float>(std::floor(std::cos(longitudeRad) * orbitRadius / profile.pixelAspect) + py);
    }
    if (precise && !PolarMarkerInsideBox(profile, moon.screenX[PolarView], moon.screenY[PolarView],
                                         moon.markerRadius)) {
      continue;
    }
    platform::DrawEllipse(screen, moon.screenX[PolarView], moon.screenY[PolarView], moon.markerRadius,
                          static_cast<float>(AsIndex(moon.markerColour)));
  }
}

}  // namespace talven
