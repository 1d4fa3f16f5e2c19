#include "platform/surface.h"

#include <algorithm>
#include <cmath>

namespace talven::platform {

const std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

double Brightness(Rgb colour) { return 0.299 * colour.r + 0.587 * colour.g + 0.114 * colour.b; }

namespace {

// The red level of the darkest colour that is not black; below this a
// colour is hard to tell from black on a screen turned down for the night.
constexpr double kNightFloorRed = 48;

std::array<Rgb, 16> MakeNightPalette() {
  std::array<Rgb, 16> night{};
  for (std::size_t i = 0; i < night.size(); ++i) {
    const double brightness = Brightness(kPalette[i]);
    const double red = brightness == 0 ? 0 : kNightFloorRed + brightness * (255 - kNightFloorRed) / 255;
    night[i] = {static_cast<std::uint8_t>(std::lround(red)), 0, 0};
  }
  return night;
}

}  // namespace

const std::array<Rgb, 16> kNightPalette = MakeNightPalette();

namespace {

// Beyond this no pixel of the surface can be meant, and every sum or product
// of two such values still fits a 64-bit integer (and their products an
// __int128) exactly.
constexpr double kCoordinateLimit = 1099511627776.0;  // 2^40

}  // namespace

Surface::Surface() { pixels_.fill(0); }

void Surface::Set(int x, int y, int colour) {
  if (x < 0 || x >= kSurfaceWidth || y < 0 || y >= kSurfaceHeight) return;
  pixels_[static_cast<std::size_t>(y) * kSurfaceWidth + static_cast<std::size_t>(x)] =
      static_cast<std::uint8_t>(colour & 15);
  ++generation_;
}

void Surface::SetSpan(long long x0, long long x1, long long y, int colour) {
  if (y < 0 || y >= kSurfaceHeight) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max(x0, 0LL);
  x1 = std::min(x1, static_cast<long long>(kSurfaceWidth - 1));
  if (x0 > x1) return;
  auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y * kSurfaceWidth);
  std::fill(row + static_cast<std::ptrdiff_t>(x0), row + static_cast<std::ptrdiff_t>(x1 + 1),
            static_cast<std::uint8_t>(colour & 15));
  ++generation_;
}

void Surface::Fill(int colour) {
  pixels_.fill(static_cast<std::uint8_t>(colour & 15));
  ++generation_;
}

std::optional<long long> RoundCoordinate(double value) {
  if (!std::isfinite(value) || std::fabs(value) > kCoordinateLimit) return std::nullopt;
  // nearbyint under the default rounding mode rounds halves to even.
  return static_cast<long long>(std::nearbyint(value));
}

std::optional<int> ColourIndex(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // fmod is exact, so even a colour of 1e30 yields the low bits of its integer.
  double low = std::fmod(std::nearbyint(value), 16.0);
  if (low < 0) low += 16.0;
  return static_cast<int>(low);
}

}  // namespace talven::platform
