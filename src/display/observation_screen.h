// The observation screen: the Earth view above, the polar view below, and
// the status panel around them.
#pragma once

#include "platform/screen.h"
#include "model/program_state.h"

namespace talven {

enum class Clear { First, No };

// Pixels per km, shared by both views: the zoomLevel-th orbit is
// 3 * xMax / 17 pixels in radius.
float ViewScale(const ProgramState& state);

// Draws the whole observation screen from the state; with Clear::First the
// screen is cleared first, otherwise the new picture is painted over the
// old. Places the moons of both views first (state.placements).
void DrawViews(ProgramState& state, platform::Screen& screen, Clear clearFirst);

// The identified moon's markers (each where its view's placement says it
// blinks) and its name in the moon list, in the current blink colour; the
// text colour is 15 again afterwards.
void DrawBlinkPhase(const ProgramState& state, platform::Screen& screen);

// The two views, each from the moons' placements of the same scale
// (PlaceMoons in display/moon_placement.h), and the panel.
void DrawEarthView(const ProgramState& state, platform::Screen& screen, float viewScale);
void DrawPolarView(const ProgramState& state, platform::Screen& screen, float viewScale);
void DrawStatusPanel(const ProgramState& state, platform::Screen& screen);

// The local and the universal time line of the panel, as the main loop also
// rewrites them every second: the true time of each scale, whatever fraction
// of an hour the offset has.
void DrawTimeLines(const ObservationClock& clock, const DisplayProfile& profile, platform::Screen& screen);

}  // namespace talven
