#include "platform/sdl_host.h"

namespace talven::platform {

// TODO: the SDL2 window.
std::unique_ptr<Host> OpenWindowHost(const Screen&, std::string& error) {
  error = "the window is not built yet";
  return nullptr;
}

}  // namespace talven::platform
