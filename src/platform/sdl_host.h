// The desktop window: shows the surface, takes keys as typed.
#pragma once

#include <memory>
#include <optional>
#include <span>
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

// The largest starting scale --scale takes: 640 x 480 times this already
// exceeds any desktop.
inline constexpr int kMaxWindowScale = 16;

// The window session's options: [--clock "MM-DD-YYYY HH:MM:SS"] [--scale N].
// nullopt with one line in error for anything else.
std::optional<WindowOptions> ParseWindowOptions(std::span<const std::string> args, std::string& error);

// Opens the window for the screen; nullptr with the reason in error when
// there is no display.
std::unique_ptr<Host> OpenWindowHost(const Screen& screen, const WindowOptions& options,
                                     std::string& error);
std::unique_ptr<Host> OpenWindowHost(const Screen& screen, std::string& error);

}  // namespace talven::platform
