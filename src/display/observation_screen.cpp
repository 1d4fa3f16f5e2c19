#include "display/observation_screen.h"

#include <algorithm>

#include "display/eyepiece_aids.h"
#include "display/moon_placement.h"

namespace talven {

float ViewScale(const ProgramState& state) {
  // The main loop keeps zoomLevel within 1 to 8; the clamp only keeps a
  // state built otherwise from reading outside the catalogue.
  const int fittedIndex = std::clamp(AsIndex(state.view.zoomLevel), 1, satelliteCount);
  const SatelliteRecord& fitted = state.catalogue[fittedIndex];
  return static_cast<float>(3.0 * state.profile.xMax / (static_cast<double>(fitted.orbitRadiusKm) * 17.0));
}

void DrawViews(ProgramState& state, platform::Screen& screen, Clear clearFirst) {
  if (clearFirst == Clear::First) screen.ClearScreen();
  // Both views share one scale, so that the zoomLevel-th orbit has the same
  // radius above and below.
  const float viewScale = ViewScale(state);
  PlaceMoons(state, viewScale);
  const bool aids = EyepieceAidsShown(state.choices);
  if (aids && clearFirst == Clear::No) BlankEarthView(screen);
  DrawEarthView(state, screen, viewScale);
  if (aids) DrawEyepieceAids(state, screen, viewScale);
  DrawPolarView(state, screen, viewScale);
  // The panel comes last: its frames and text cells lie over both views.
  DrawStatusPanel(state, screen);
}

}  // namespace talven
