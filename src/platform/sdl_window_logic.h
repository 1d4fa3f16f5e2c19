// What the window makes of the keyboard and of its own size: the parts of the
// window that need no display, so that they can be tested without one.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talven::platform {

// What one key press in the window means.
enum class KeyAction { Ignore, Key, ToggleFullscreen, Stop };

struct KeyPress {
  KeyAction action = KeyAction::Ignore;
  std::string key;  // for KeyAction::Key
};

// A key press that produces no text: Enter, Backspace, Escape and Tab as
// their control characters, the movement and function keys as "\0" followed
// by the PC keyboard's extended code (arrows, F1 to F12, Home, End, ...),
// F11 and Alt+Enter toggle fullscreen, Ctrl+C stops the session. Keys that
// type characters arrive as text instead and are ignored here, as are the
// modifier keys on their own.
KeyPress TranslateKeyDown(SDL_Keycode key, std::uint16_t modifiers);

// Characters typed, as UTF-8 text from the window, become one key each in
// code page 437; characters the program's character set lacks are dropped.
std::string TextToKeys(std::string_view utf8);

// The whole-number scale of the 640 x 480 picture in an area of the given
// size: the largest that fits, at least 1.
int FitScale(int areaWidth, int areaHeight);

struct PictureRect {
  int x, y, width, height;
};

// Where the picture stands in a window of that size: scaled by FitScale and
// centred; the rest of the window is black.
PictureRect PlacePicture(int windowWidth, int windowHeight);

// The parts of the picture that differ between two 640 x 480 pictures of
// colour indices: one rectangle per band of text-row height that holds a
// change, from its first to its last changed column. Once a second only the
// time lines and the blinking moon change, so only these are sent to the
// display.
std::vector<PictureRect> ChangedAreas(const std::uint8_t* before, const std::uint8_t* after);

}  // namespace talven::platform
