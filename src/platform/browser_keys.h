// What the page makes of a key pressed in the browser or a button under the
// picture: the keys the window gives for the same presses, so that the
// program takes them alike. Apart from the page's host, so that it can be
// tested without a browser.
#pragma once

#include <string>
#include <string_view>

namespace talven::platform {

// A browser key name (KeyboardEvent.key) as the program's key: a character
// typed is its code page 437 byte, case kept (characters the program's
// character set lacks give none); Enter, Backspace, Escape and Tab their
// control characters; the movement and function keys "\0" and the PC
// keyboard's extended code, as the window gives them. "" for keys that give
// none (modifiers, F11, which is the browser's).
std::string BrowserKey(std::string_view name);

}  // namespace talven::platform
