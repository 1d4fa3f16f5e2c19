#include "display/observation_screen.h"

namespace talven {

float ViewScale(const ProgramState& state) {
  const SatelliteRecord& fitted = state.catalogue[AsIndex(state.view.zoomLevel)];
  return static_cast<float>(3.0 * state.profile.xMax / (static_cast<double>(fitted.orbitRadiusKm) * 17.0));
}

void DrawViews(ProgramState& state, platform::Screen& screen, Clear clearFirst) {
  if (clearFirst == Clear::First) screen.ClearScreen();
  // Both views share one scale, so that the zoomLevel-th orbit has the same
  // radius above and below.
  const float viewScale = ViewScale(state);
  DrawEarthView(state, screen, viewScale);
  DrawPolarView(state, screen, viewScale);
  // The panel comes last: its frames and text cells lie over both views.
  DrawStatusPanel(state, screen);
}

}  // namespace talven
