// The arguments of the program in a window: [--clock "MM-DD-YYYY HH:MM:SS"]
// [--scale N] [--site LAT,LON[,HEIGHT]] and the display choices.
#pragma once

#include <optional>
#include <string>

#include "cli/commands.h"
#include "platform/sdl_host.h"
#include "shell/program.h"

namespace talven {

// The largest starting scale --scale takes: 640 x 480 times this already
// exceeds any desktop.
inline constexpr int kMaxWindowScale = 16;

struct WindowArguments {
  platform::WindowOptions window;
  SessionChoices choices;
  std::optional<ObserverSite> site;
};

// nullopt with the one-line complaint about the first argument that is
// unknown, given twice or not a value its option takes.
std::optional<WindowArguments> ParseWindowArguments(Arguments args, std::string& complaint);

}  // namespace talven
