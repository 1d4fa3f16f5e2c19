// One phase of the identified moon's blink, drawn over the observation
// screen at the places the last DrawViews left in the placements.
#include "display/colours.h"
#include "display/moon_drawing.h"
#include "display/observation_screen.h"
#include "display/view_geometry.h"

namespace talven {

void DrawBlinkPhase(const ProgramState& state, platform::Screen& screen) {
  const ViewSettings& view = state.view;
  const int k = AsIndex(view.identifiedSatellite);
  if (k < 1 || k > satelliteCount) return;
  // Each marker where its view's placement says it blinks; the polar one,
  // like the polar view's markers, only inside the polar box.
  const MoonPlacement& onTheSky = state.placements.earth[k];
  if (onTheSky.blinks) DrawMarker(screen, onTheSky, view.blinkColour);
  const MoonPlacement& fromAbove = state.placements.polar[k];
  if (fromAbove.blinks) {
    const platform::ClipScope clip(screen.Pixels(), PolarBox(state.profile));
    DrawMarker(screen, fromAbove, view.blinkColour);
  }
  screen.MoveCursor(state.profile.statusRow + 4 + view.identifiedSatellite, 5);
  screen.SetTextColour(view.blinkColour);
  screen.PrintText(state.catalogue[k].name);
  screen.SetTextColour(kWhite);
}

}  // namespace talven
