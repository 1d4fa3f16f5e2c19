// The SDL2 functions the window uses, loaded from libSDL2 when a window is
// asked for (shared_library.h); SDL's header gives their types.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/shared_library.h"

namespace talven::platform {

#define TALVEN_SDL_FUNCTIONS(F)                                                                                 \
  F(CreateRGBSurfaceWithFormat) F(CreateWindow) F(Delay) F(FillRect) F(FreeSurface)            \
  F(GetCurrentVideoDriver) F(GetDisplayUsableBounds) F(GetError) F(GetWindowBordersSize)                        \
  F(GetWindowDisplayMode) F(GetWindowSurface) F(HideWindow) F(LockSurface) F(MapRGB) F(PollEvent)               \
  F(PumpEvents) F(Quit) F(SetHint) F(SetPaletteColors) F(SetWindowFullscreen) F(SetWindowMinimumSize)           \
  F(SetWindowPosition) F(SetWindowSize) F(SetWindowTitle) F(StartTextInput) F(UnlockSurface)                    \
  F(UpdateWindowSurfaceRects) F(UpperBlitScaled) F(WaitEventTimeout) F(getenv) F(Init)

// Each function under its name without "SDL_": sdl.Init(SDL_INIT_VIDEO).
struct SdlFunctions {
#define TALVEN_SDL_FUNCTION_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  TALVEN_SDL_FUNCTIONS(TALVEN_SDL_FUNCTION_POINTER)
#undef TALVEN_SDL_FUNCTION_POINTER
};

// SDL2 loaded with every function above; nullptr with one line in error
// when the library or one of its functions is missing.
struct SdlLibrary {
  std::unique_ptr<SharedLibrary> library;
  SdlFunctions functions;
};
std::unique_ptr<SdlLibrary> LoadSdlLibrary(std::string& error);

}  // namespace talven::platform
