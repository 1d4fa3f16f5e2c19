// The data page behind "t": Saturn's coordinates, distance, angular sizes
// and the moons' orbits for the observation moment.
#pragma once

#include "platform/host.h"
#include "platform/screen.h"
#include "model/program_state.h"

namespace talven {

// Clears the screen and writes rows 1 to 28 of the page.
void DrawDataTable(const ProgramState& state, platform::Screen& screen);

// The page, then a wait for any key, which is consumed.
void ShowDataTable(const ProgramState& state, platform::Screen& screen, platform::Host& host);

}  // namespace talven
