// The desktop window: shows the surface, takes keys as typed.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/screen.h"

namespace talven::platform {

// Opens the window for the screen; nullptr with the reason in error when
// there is no display.
std::unique_ptr<Host> OpenWindowHost(const Screen& screen, std::string& error);

}  // namespace talven::platform
