// The PC character set (code page 437): 8 x 16 glyphs and the Unicode code
// point of each character, both generated at build time from a font file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace talven::platform {

// Glyph rows top to bottom; bit 7 is the leftmost pixel.
extern const std::array<std::array<std::uint8_t, 16>, 256> kCp437Glyphs;
extern const std::array<char32_t, 256> kCp437ToUnicode;

// Code page 437 bytes as UTF-8 (248 becomes "°").
std::string Cp437ToUtf8(std::string_view text);

// The code page 437 byte of the degree sign.
inline constexpr char kDegreeSign = static_cast<char>(248);

}  // namespace talven::platform
