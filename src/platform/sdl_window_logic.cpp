/*
 * Turns key presses and typed text into the byte strings the program reads as keys, and works out
 * where the picture stands in the window and which parts of it changed. A key that types a
 * character gets Ignore from TranslateKeyDown and reaches the program through TextToKeys instead,
 * so that one keystroke does not count twice. Nothing is kept between calls: each result depends
 * on the arguments and fixed tables alone.
 */
#include "platform/sdl_window_logic.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "platform/surface.h"

namespace talven::platform {

namespace {

// An extended key as the program receives it: a zero byte, then the code.
std::string Extended(int code) {
  // The count constructor is needed here: a string made from the literal "\0" would end at the
  // zero byte and be empty.
  std::string key(1, '\0');
  key.push_back(static_cast<char>(code));
  return key;
}

// The PC keyboard's extended codes of the keys that type nothing.
std::optional<int> ExtendedCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_F1: return 0x3B;
    case SDLK_F2: return 0x3C;
    case SDLK_F3: return 0x3D;
    case SDLK_F4: return 0x3E;
    case SDLK_F5: return 0x3F;
    case SDLK_F6: return 0x40;
    case SDLK_F7: return 0x41;
    case SDLK_F8: return 0x42;
    case SDLK_F9: return 0x43;
    case SDLK_F10: return 0x44;
    // F12 does not follow on from F10's code, and F11 has no entry because TranslateKeyDown takes
    // it for fullscreen before this lookup.
    case SDLK_F12: return 0x86;
    case SDLK_HOME: return 0x47;
    case SDLK_UP: return 0x48;
    case SDLK_PAGEUP: return 0x49;
    case SDLK_LEFT: return 0x4B;
    case SDLK_RIGHT: return 0x4D;
    case SDLK_END: return 0x4F;
    case SDLK_DOWN: return 0x50;
    case SDLK_PAGEDOWN: return 0x51;
    case SDLK_INSERT: return 0x52;
    case SDLK_DELETE: return 0x53;
    default: return std::nullopt;
  }
}

// The keypad's keys without Num Lock, which type nothing: the keys printed
// on them, and the middle key's own code.
std::optional<int> KeypadCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_7: return 0x47;
    case SDLK_KP_8: return 0x48;
    case SDLK_KP_9: return 0x49;
    case SDLK_KP_4: return 0x4B;
    case SDLK_KP_5: return 0x4C;
    case SDLK_KP_6: return 0x4D;
    case SDLK_KP_1: return 0x4F;
    case SDLK_KP_2: return 0x50;
    case SDLK_KP_3: return 0x51;
    case SDLK_KP_0: return 0x52;
    case SDLK_KP_PERIOD: return 0x53;
    default: return std::nullopt;
  }
}

// Decodes one UTF-8 sequence at text[i], advancing i; nullopt for a malformed
// sequence (one byte is skipped then).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative and pass the ASCII
  // test below.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int k = 0; k < length; ++k) {
    if (i >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[i]);
    // The offending byte is left unread, so the next call takes it as a lead byte of its own.
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each further byte adds six bits: 0xC3 0xA9 starts with value 3 and gives 3 * 64 + 0x29 =
    // 0xE9.
    value = (value << 6) | (next & 0x3F);
    ++i;
  }
  return value;
}

}  // namespace

KeyPress TranslateKeyDown(SDL_Keycode key, std::uint16_t modifiers) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // Must come before the switch below, which would turn Alt+Enter into a plain "\r".
  if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
    return {KeyAction::ToggleFullscreen, {}};
  }
  // Must come before the letter range, which would otherwise deliver Ctrl+C as character 3.
  if (ctrl && key == SDLK_c) return {KeyAction::Stop, {}};
  // Ctrl with a letter types no text; the keyboard gives its control
  // character (Ctrl+A is 1).
  if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) {
    return {KeyAction::Key, std::string(1, static_cast<char>(key - SDLK_a + 1))};
  }
  // With Num Lock on, the keypad's digits fall through to Ignore, since they arrive as text.
  if ((modifiers & KMOD_NUM) == 0) {
    if (const auto code = KeypadCode(key)) return {KeyAction::Key, Extended(*code)};
  }
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return {KeyAction::Key, "\r"};
    case SDLK_BACKSPACE: return {KeyAction::Key, "\b"};
    case SDLK_ESCAPE: return {KeyAction::Key, "\x1b"};
    case SDLK_TAB: return {KeyAction::Key, "\t"};
    default: break;
  }
  if (const auto code = ExtendedCode(key)) return {KeyAction::Key, Extended(*code)};
  return {};
}

std::string TextToKeys(std::string_view utf8) {
  std::string keys;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto point = NextCodePoint(utf8, i);
    // NextCodePoint has already moved i past at least one byte, so skipping cannot loop for ever.
    if (!point) continue;
    if (*point >= 0x20 && *point < 0x7F) {
      keys.push_back(static_cast<char>(*point));
      continue;
    }
    // Control characters come as key presses, not text; only the upper half
    // of the character set holds further typeable characters.
    for (int code = 128; code < 256; ++code) {
      if (kCp437ToUnicode[code] == *point) {
        keys.push_back(static_cast<char>(code));
        break;
      }
    }
  }
  return keys;
}

int FitScale(int areaWidth, int areaHeight) {
  // Integer division rounds down: 1920 x 1080 allows 3 across and 2 down, giving 2. An area
  // smaller than the picture would give 0, hence the floor of 1.
  return std::max(1, std::min(areaWidth / kSurfaceWidth, areaHeight / kSurfaceHeight));
}

PictureRect PlacePicture(int windowWidth, int windowHeight) {
  const int scale = FitScale(windowWidth, windowHeight);
  const int width = kSurfaceWidth * scale;
  const int height = kSurfaceHeight * scale;
  // A 1920 x 1080 window gets 1280 x 960 at (320, 60). In a window smaller than the picture the
  // offsets turn negative, so the overhang is shared between both sides.
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

std::vector<PictureRect> ChangedAreas(const std::uint8_t* before, const std::uint8_t* after) {
  // Must divide kSurfaceHeight evenly (480 / 16 = 30 bands), or the last band would read past the
  // end of both pictures.
  constexpr int kBandHeight = 16;
  std::vector<PictureRect> areas;
  for (int top = 0; top < kSurfaceHeight; top += kBandHeight) {
    // These starting values mean "no change yet": last stays below first unless some row differs.
    int first = kSurfaceWidth;
    int last = -1;
    for (int y = top; y < top + kBandHeight; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * kSurfaceWidth;
      if (std::memcmp(before + row, after + row, kSurfaceWidth) == 0) continue;
      // Only columns left of first, and below only those right of last, are searched, so the span
      // can only widen: changes at 100 to 120 in one row and 90 to 110 in another give 90 to 120,
      // a width of 31.
      for (int x = 0; x < first; ++x) {
        if (before[row + x] != after[row + x]) {
          first = x;
          break;
        }
      }
      for (int x = kSurfaceWidth - 1; x > last; --x) {
        if (before[row + x] != after[row + x]) {
          last = x;
          break;
        }
      }
    }
    if (last >= first) areas.push_back({first, top, last - first + 1, kBandHeight});
  }
  return areas;
}

}  // namespace talven::platform
