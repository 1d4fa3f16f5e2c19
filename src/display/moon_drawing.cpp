/*
 * Draws a moon's orbit and marker from a finished placement, working out no positions itself, so a
 * view can call the two separately, in its own order and clip.
 */
#include "display/moon_drawing.h"

#include <cstddef>
#include <optional>

#include "display/colours.h"

namespace talven {

void DrawOrbit(platform::Screen& screen, const MoonPlacement& moon) {
  switch (moon.orbit) {
    case OrbitDrawn::Ellipse:
      platform::DrawEllipse(screen, moon.orbitCentre.x, moon.orbitCentre.y, moon.orbitRadius, kDarkGrey,
                            platform::EllipseShape{std::nullopt, std::nullopt, moon.orbitAspect});
      break;
    case OrbitDrawn::Polyline: {
      const OrbitPolyline& line = moon.orbitLine;
      // Each segment needs the point before it, so a count of 0 or 1 draws nothing; the compact
      // model's 182 points give 181 segments, the first of no length.
      for (std::size_t k = 1; k < static_cast<std::size_t>(line.count); ++k) {
        const ScreenPoint& from = line.points[k - 1];
        const ScreenPoint& to = line.points[k];
        platform::DrawLine(screen, from.x, from.y, to.x, to.y, kDarkGrey);
      }
      break;
    }
    case OrbitDrawn::No:
      break;
  }
}

void DrawMarker(platform::Screen& screen, const MoonPlacement& moon, float colour) {
  platform::DrawEllipse(screen, moon.at.x, moon.at.y, moon.radius, colour);
}

}  // namespace talven
