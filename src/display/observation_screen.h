// The observation screen: the Earth view above, the polar view below, and
// the status panel around them.
#pragma once

#include "platform/screen.h"
#include "shell/program_state.h"

namespace talven {

enum class Clear { First, No };

// Pixels per km, shared by both views: the zoomLevel-th orbit is
// 3 * xMax / 17 pixels in radius.
float ViewScale(const ProgramState& state);

// Draws the whole observation screen from the state; with Clear::First the
// screen is cleared first, otherwise the new picture is painted over the
// old. Writes the marker centres of both views into the catalogue.
void DrawViews(ProgramState& state, platform::Screen& screen, Clear clearFirst);

void DrawEarthView(ProgramState& state, platform::Screen& screen, float viewScale);
void DrawPolarView(ProgramState& state, platform::Screen& screen, float viewScale);
void DrawStatusPanel(const ProgramState& state, platform::Screen& screen);

}  // namespace talven
