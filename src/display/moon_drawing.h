// A moon's orbit and marker as its placement gives them, in the clip the
// view has set on the surface.
#pragma once

#include "model/view_placements.h"
#include "platform/screen.h"

namespace talven {

// In dark grey: the ellipse, or the line from point to point; nothing for
// OrbitDrawn::No.
void DrawOrbit(platform::Screen& screen, const MoonPlacement& moon);

// The marker at its place in its radius, in the colour given (its own, or
// the blink's).
void DrawMarker(platform::Screen& screen, const MoonPlacement& moon, float colour);

}  // namespace talven
