/*
 * Measures and draws text straight from the glyph bitmaps; both walks test pixels through the same
 * lookup and advance one cell width per byte, so the box from TextInk, shifted by (x, y), bounds
 * what DrawPixelText sets there.
 */
#include "platform/pixel_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace talven::platform {

namespace {

bool GlyphPixel(std::uint8_t character, int column, int row) {
  // The high bit is the leftmost pixel: column 0 tests 0x80, column 7 tests 0x01.
  return (kCp437Glyphs[character][static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
}

}  // namespace

std::optional<PixelBox> TextInk(std::string_view text) {
  std::optional<PixelBox> ink;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto character = static_cast<std::uint8_t>(text[k]);
    for (int row = 0; row < kCellHeight; ++row) {
      for (int column = 0; column < kCellWidth; ++column) {
        if (!GlyphPixel(character, column, row)) continue;
        const int x = static_cast<int>(k) * kCellWidth + column;
        // The first set pixel becomes a one-pixel box; growing from a zeroed box instead would
        // always drag in the corner (0, 0).
        if (!ink) {
          ink = PixelBox{x, row, x, row};
        } else {
          ink = PixelBox{std::min(ink->left, x), std::min(ink->top, row), std::max(ink->right, x),
                         std::max(ink->bottom, row)};
        }
      }
    }
  }
  return ink;
}

void DrawPixelText(Surface& surface, int x, int y, std::string_view text, int colour) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto character = static_cast<std::uint8_t>(text[k]);
    for (int row = 0; row < kCellHeight; ++row) {
      for (int column = 0; column < kCellWidth; ++column) {
        if (GlyphPixel(character, column, row)) {
          // With x = 100, column 3 of the third character (k = 2) lands at 100 + 16 + 3 = 119.
          surface.Set(x + static_cast<int>(k) * kCellWidth + column, y + row, colour);
        }
      }
    }
  }
}

}  // namespace talven::platform
