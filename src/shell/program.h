// The live program: start-up, configuration, the main loop and its screens.
#pragma once

#include <iosfwd>

#include "platform/host.h"
#include "platform/screen.h"

namespace talven {

// Runs the whole program on the screen and host: start-up, the configuration
// file and title screen, then the main loop until "x" or until the host asks
// to stop. Complaints go to err; the text screen left at the end goes to out.
// Returns the process's exit code.
int RunProgram(platform::Screen& screen, platform::Host& host, std::ostream& out, std::ostream& err);

}  // namespace talven
