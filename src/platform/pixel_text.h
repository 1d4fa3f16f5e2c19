// Text drawn at any pixel with the code page 437 glyphs, outside the text
// grid: only the glyphs' own pixels are set, the pixels between them stay
// as they are, and no cell of the grid changes.
#pragma once

#include <optional>
#include <string_view>

#include "platform/surface.h"

namespace talven::platform {

// A rectangle of whole pixels, both corners inside.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  // The box grown by `margin` pixels on every side.
  PixelBox Grown(int margin) const { return {left - margin, top - margin, right + margin, bottom + margin}; }
  bool Overlaps(const PixelBox& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
  }
  bool Inside(const PixelBox& other) const {
    return left >= other.left && right <= other.right && top >= other.top && bottom <= other.bottom;
  }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The pixels the text's glyphs set when its first cell's top left corner
// stands at (0, 0), each glyph 8 pixels after the one before; nullopt for
// a text whose glyphs set none (blanks).
std::optional<PixelBox> TextInk(std::string_view text);

// The text's glyph pixels in the colour, its first cell's top left corner
// at (x, y); clipped to the surface.
void DrawPixelText(Surface& surface, int x, int y, std::string_view text, int colour);

}  // namespace talven::platform
