// The desktop window: shows the surface, takes keys as typed.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/screen.h"

namespace talven::platform {

struct WindowOptions {
  // A clock that stands still at this reading instead of the computer's.
  std::optional<ClockReading> stillClock;
  // The window's starting scale; 0 for the largest that fits the desktop.
  int scale = 0;
};

// Opens the window for the screen; nullptr with the reason in error when
// there is no display.
std::unique_ptr<Host> OpenWindowHost(const Screen& screen, const WindowOptions& options,
                                     std::string& error);
std::unique_ptr<Host> OpenWindowHost(const Screen& screen, std::string& error);

}  // namespace talven::platform
