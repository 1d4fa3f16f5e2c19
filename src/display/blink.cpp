// One phase of the identified moon's blink, drawn over the observation
// screen at the places the last DrawViews left in the catalogue.
#include "display/colours.h"
#include "display/observation_screen.h"

namespace talven {

void DrawBlinkPhase(const ProgramState& state, platform::Screen& screen) {
  const ViewSettings& view = state.view;
  const int k = AsIndex(view.identifiedSatellite);
  if (k < 1 || k > satelliteCount) return;
  const SatelliteRecord& moon = state.catalogue[k];
  // The Earth-view marker only while it lies in the upper half of the
  // screen; the polar one only while the polar view fits the moon's orbit
  // and, in the precise model, its marker lies inside the polar box. A moon
  // behind the globe has no marker to blink.
  if (moon.screenY[EarthView] < state.profile.yMax / 2 && AsIndex(moon.occulted) == 0) {
    platform::DrawEllipse(screen, moon.screenX[EarthView], moon.screenY[EarthView], moon.markerRadius,
                          view.blinkColour);
  }
  const bool polarShown = state.choices.model != SkyModel::Precise ||
                          PolarMarkerInsideBox(state.profile, moon.screenX[PolarView], moon.screenY[PolarView],
                                               moon.markerRadius);
  if (view.identifiedSatellite <= view.zoomLevel && polarShown) {
    platform::DrawEllipse(screen, moon.screenX[PolarView], moon.screenY[PolarView], moon.markerRadius,
                          view.blinkColour);
  }
  screen.MoveCursor(state.profile.statusRow + 4 + view.identifiedSatellite, 5);
  screen.SetTextColour(view.blinkColour);
  screen.PrintText(moon.name);
  screen.SetTextColour(kWhite);
}

}  // namespace talven
