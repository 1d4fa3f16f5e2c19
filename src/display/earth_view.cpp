// The Earth view: Saturn as the observer's optics show it; the inverting
// telescope's view, the one the screen was first drawn for, has south up.
#include <cmath>
#include <optional>

#include "display/colours.h"
#include "display/moon_drawing.h"
#include "display/observation_screen.h"
#include "display/view_geometry.h"

namespace talven {

namespace {

// The polar semi-axis of the globe is 0.9 of the equatorial one.
constexpr double kGlobeFlattening = 0.9;

double Sign(float value) { return value > 0 ? 1.0 : (value < 0 ? -1.0 : 0.0); }

}  // namespace

void DrawEarthView(const ProgramState& state, platform::Screen& screen, float viewScale) {
  const DisplayProfile& profile = state.profile;
  const double s = viewScale;
  const EarthViewFrame frame = EarthFrameOf(state);
  const float cx = frame.cx;
  const float cy = frame.cy;

  // The repainted half of the globe is the one in front of the rings' far
  // side: the upper half unless the north face is turned to the Earth.
  const float arcStart = frame.lowerHalfRepainted ? pi : 0;
  const float arcEnd = frame.lowerHalfRepainted ? 0 : pi;
  const float globeAspect = static_cast<float>(kGlobeFlattening / profile.pixelAspect);
  const double globeRadius = saturnRadiusKm * s;

  platform::DrawEllipse(screen, cx, cy, static_cast<float>(globeRadius), kLightGrey, platform::EllipseShape{std::nullopt, std::nullopt, globeAspect});
  platform::FloodFill(screen, cx, cy, kLightGrey, kLightGrey);

  // Each ring's outlines lie one pixel outside its true edges, so that the
  // fills cover the whole width of the ring.
  const platform::EllipseShape ringShape{std::nullopt, std::nullopt, frame.ringAspect};
  for (const double radius : {ringBInnerKm * s - 1, ringBOuterKm * s + 1, ringAInnerKm * s - 1,
                              ringAOuterKm * s + 1}) {
    platform::DrawEllipse(screen, cx, cy, static_cast<float>(radius), kDarkGrey, ringShape);
  }
  const double middleB = (static_cast<double>(ringBInnerKm) + ringBOuterKm) * s / 2;
  const double middleA = (static_cast<double>(ringAInnerKm) + ringAOuterKm) * s / 2;
  for (const double seedX : {cx - middleB, cx + middleB, cx - middleA, cx + middleA}) {
    platform::FloodFill(screen, static_cast<float>(seedX), cy, kLightGrey, kDarkGrey);
  }

  // Each moon's orbit, then its marker, moon after moon. An orbit's line
  // stops at the polar box's upper edge; the ellipses, drawn only while
  // they fit above it, are not cut.
  for (int i = 1; i <= satelliteCount; ++i) {
    const MoonPlacement& moon = state.placements.earth[i];
    if (moon.orbit == OrbitDrawn::Polyline) {
      const platform::ClipScope clip(screen.Pixels(), AboveThePolarBox(profile));
      DrawOrbit(screen, moon);
    } else {
      DrawOrbit(screen, moon);
    }
    if (moon.marker == MarkerDrawn::WithOrbit) DrawMarker(screen, moon, moon.colour);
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
  const float seedY = static_cast<float>(cy - globeRadius * Sign(frame.shownTilt) / 2);
  platform::FloodFill(screen, cx, seedY, kBlue, kBlack);
  platform::FloodFill(screen, cx, seedY, kLightGrey, kBlack);
  platform::DrawEllipse(screen, cx, cy, halfRadius, kDarkGrey, halfShape);
  platform::DrawLine(screen, equatorLeft, cy, equatorRight, cy, kLightGrey);

  // What lies on the globe's near face, after its repaint: the moons'
  // shadows on it, each a black dot of its moon's marker size, then the
  // moons in front of it, which cover a shadow, never the other way round.
  for (int i = 1; i <= satelliteCount; ++i) {
    const MoonPlacement& moon = state.placements.earth[i];
    if (moon.shadowShown) platform::DrawEllipse(screen, moon.shadow.x, moon.shadow.y, moon.radius, kBlack);
  }
  for (int i = 1; i <= satelliteCount; ++i) {
    const MoonPlacement& moon = state.placements.earth[i];
    if (moon.marker == MarkerDrawn::OverGlobe) DrawMarker(screen, moon, moon.colour);
  }
}

}  // namespace talven
