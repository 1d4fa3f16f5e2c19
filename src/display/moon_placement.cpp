#include "display/moon_placement.h"

namespace talven {

void PlaceMoons(ProgramState& state, float viewScale) {
  if (state.skyModel == SkyModel::Precise) {
    PlacePreciseMoons(state, viewScale);
  } else {
    PlaceCompactMoons(state, viewScale);
  }
}

void ClearPlacement(MoonPlacement& placement) {
  placement.at = {};
  placement.radius = 0;
  placement.colour = 0;
  placement.marker = MarkerDrawn::No;
  placement.blinks = false;
  placement.orbit = OrbitDrawn::No;
  placement.orbitCentre = {};
  placement.orbitRadius = 0;
  placement.orbitAspect = 1;
  // The line's points are left as they are: its count says how many hold.
  placement.orbitLine.count = 0;
  placement.shadowShown = false;
  placement.shadow = {};
}

}  // namespace talven
