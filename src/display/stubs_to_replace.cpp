// TODO: placeholders so that the tree builds while the layer is written.
#include "display/data_table.h"
#include "display/observation_screen.h"

namespace talven {

float ViewScale(const ProgramState&) { return 0; }
void DrawViews(ProgramState&, platform::Screen&, Clear) {}
void DrawEarthView(ProgramState&, platform::Screen&, float) {}
void DrawPolarView(ProgramState&, platform::Screen&, float) {}
void DrawStatusPanel(const ProgramState&, platform::Screen&) {}
void DrawDataTable(ProgramState&, platform::Screen&) {}
void ShowDataTable(ProgramState&, platform::Screen&, platform::Host&) {}

}  // namespace talven
