// Where each view shows each moon (model/view_placements.h), worked out from
// the sky's records by the placement of the model that computed them: one
// function a model, each in its own file, so that the views' drawing
// routines read places and never ask which model made them.
#pragma once

#include "model/program_state.h"

namespace talven {

// Fills state.placements for both views at the scale both share (pixels per
// km), by the placement of state.skyModel.
void PlaceMoons(ProgramState& state, float viewScale);

// The compact model's moons on circles in the ring plane at their orbit
// longitudes, Iapetus on one in a plane of its own, with the rounding its
// pixels have always had (compact_placement.cpp).
void PlaceCompactMoons(ProgramState& state, float viewScale);

// The precise model's moons at their true places, with what the globe does
// to them, and their true orbits (precise_placement.cpp).
void PlacePreciseMoons(ProgramState& state, float viewScale);

// Nothing drawn: no marker, orbit, shadow or blink. Each placement starts
// every moon of every view from here.
void ClearPlacement(MoonPlacement& placement);

}  // namespace talven
