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
// old. Writes the marker centres of both views into the catalogue.
void DrawViews(ProgramState& state, platform::Screen& screen, Clear clearFirst);

// The identified moon's markers (each where its view shows it) and its name
// in the moon list, in the current blink colour; the text colour is 15
// again afterwards.
void DrawBlinkPhase(const ProgramState& state, platform::Screen& screen);

// Whether a polar-view marker of that radius centred at (x, y) lies wholly
// inside the polar box. The compact model's circles always do; a precise
// moon on an eccentric orbit (Hyperion near its farthest, at the zoom level
// of its own orbit) may stand beyond the box, and is then not shown there.
bool PolarMarkerInsideBox(const DisplayProfile& profile, float x, float y, float radius);

void DrawEarthView(ProgramState& state, platform::Screen& screen, float viewScale);
void DrawPolarView(ProgramState& state, platform::Screen& screen, float viewScale);
void DrawStatusPanel(const ProgramState& state, platform::Screen& screen);

// The local and the universal time line of the panel, as the main loop also
// rewrites them every second: the true time of each scale, whatever fraction
// of an hour the offset has.
void DrawTimeLines(const ObservationClock& clock, const DisplayProfile& profile, platform::Screen& screen);

}  // namespace talven
