// A program state at its start values with the ephemeris set by hand, and
// helpers that read pixels and text cells back from the screen.
#pragma once

#include <cmath>
#include <string>

#include "display/moon_placement.h"
#include "display/observation_screen.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "model/program_state.h"

namespace talven::testing {

struct DisplayScene {
  ProgramState state;
  platform::Screen screen;

  DisplayScene() {
    FillProgramState(state);
    screen.SetGraphicsMode();
    // The south face of the rings turned to the Earth, the Sun behind it,
    // every moon at orbit longitude 0 (on the near side, below the centre).
    state.ephemeris.ringTiltEarthDeg = 20;
    state.ephemeris.sunSaturnEarthAngleDeg = 0;
    state.ephemeris.iapetusTiltEarthDeg = 0;
    state.ephemeris.iapetusSkyRotationDeg = 0;
  }

  // The moons placed as DrawViews places them, at the view scale of the
  // zoom level; returns that scale.
  float Place() {
    const float scale = ViewScale(state);
    PlaceMoons(state, scale);
    return scale;
  }
  const MoonPlacement& OnTheSky(int index) const { return state.placements.earth[static_cast<std::size_t>(index)]; }
  const MoonPlacement& FromAbove(int index) const { return state.placements.polar[static_cast<std::size_t>(index)]; }

  int Pixel(int x, int y) const { return screen.Pixels().At(x, y); }

  // The pixel a primitive would set for a marker centre: halves to even.
  int PixelAt(float x, float y) const {
    return Pixel(static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y)));
  }

  int CountInRect(int colour, int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) count += Pixel(x, y) == colour ? 1 : 0;
    }
    return count;
  }

  int CountOnSurface(int colour) const {
    return CountInRect(colour, 0, 0, platform::kSurfaceWidth - 1, platform::kSurfaceHeight - 1);
  }

  // Text cells from (row, column) on, as UTF-8.
  std::string TextAt(int row, int column, int length) const {
    std::string cells;
    for (int c = column; c < column + length; ++c) cells += static_cast<char>(screen.CharAt(row, c));
    return platform::Cp437ToUtf8(cells);
  }
};

}  // namespace talven::testing
