// The polar view: the system from above Saturn's south pole, the Earth
// toward the bottom of the box and the Sun turned from it by the
// Sun-Saturn-Earth angle.
#include <cmath>

#include "display/colours.h"
#include "display/moon_drawing.h"
#include "display/observation_screen.h"
#include "display/view_geometry.h"

namespace talven {

void DrawPolarView(const ProgramState& state, platform::Screen& screen, float viewScale) {
  const DisplayProfile& profile = state.profile;
  const double s = viewScale;

  const ScreenPoint centre = PolarCentre(profile);
  const float px = centre.x;
  const float py = centre.y;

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

  // The orbits and markers lie over the night side and the shadow, each
  // moon's orbit before its marker, all inside the box.
  const platform::ClipScope clip(screen.Pixels(), PolarBox(profile));
  for (int i = 1; i <= satelliteCount; ++i) {
    const MoonPlacement& moon = state.placements.polar[i];
    DrawOrbit(screen, moon);
    if (moon.marker == MarkerDrawn::WithOrbit) DrawMarker(screen, moon, moon.colour);
  }
}

}  // namespace talven
