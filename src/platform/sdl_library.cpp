#include "platform/sdl_library.h"

namespace talven::platform {

std::unique_ptr<SdlLibrary> LoadSdlLibrary(std::string& error) {
  auto sdl = std::make_unique<SdlLibrary>();
  // The run-time name of SDL 2 on every distribution, the one libsdl2's
  // package installs beside the development link.
  sdl->library = SharedLibrary::Open("libSDL2-2.0.so.0", error);
  if (!sdl->library) return nullptr;
#define TALVEN_FIND_SDL_FUNCTION(name) \
  if (!sdl->library->Find("SDL_" #name, sdl->functions.name, error)) return nullptr;
  TALVEN_SDL_FUNCTIONS(TALVEN_FIND_SDL_FUNCTION)
#undef TALVEN_FIND_SDL_FUNCTION
  return sdl;
}

}  // namespace talven::platform
