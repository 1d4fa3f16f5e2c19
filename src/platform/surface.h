// The one 640 x 480 picture of colour indices that everything is drawn into,
// and the drawing primitives that work on it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace talven::platform {

inline constexpr int kSurfaceWidth = 640;
inline constexpr int kSurfaceHeight = 480;

// The painter's clip rectangle, in pixel coordinates before rounding. While
// one is set on a surface, the outline primitives (DrawEllipse, DrawLine,
// DrawBox) draw a shape only when it lies strictly inside the rectangle, and
// otherwise return before drawing any of it: a shape across an edge is left
// out whole, not cut at the edge, so that a moon standing across the polar
// box's frame shows on neither side of it. An ellipse's extent is its radius
// across and its radius times its aspect up and down, whatever its arc; a
// line's and a box's are their end points. Fills and text are not clipped:
// a fill stops at its border colour, text at its cell.
struct ClipRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// Red, green, blue of one palette entry.
struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The usual 16-colour palette; the program uses 0 black, 1 blue, 7 light grey,
// 8 dark grey and 15 white.
extern const std::array<Rgb, 16> kPalette;

// The same sixteen colours for an observer at the eyepiece, whose eyes have
// adapted to the dark: each a shade of pure red (no green, no blue) as bright
// as its day colour looks, so that their order of brightness is kept. Black
// stays black; the darkest other colour is lifted so that it still shows.
extern const std::array<Rgb, 16> kNightPalette;

// Perceived brightness of a colour, 0 to 255: the luma of ITU-R BT.601.
double Brightness(Rgb colour);

class Surface {
 public:
  Surface();

  std::uint8_t At(int x, int y) const { return pixels_[y * kSurfaceWidth + x]; }
  // Sets one pixel; does nothing outside the surface.
  void Set(int x, int y, int colour);
  void Fill(int colour);

  const std::uint8_t* Data() const { return pixels_.data(); }
  // Direct access for the primitives that write many pixels at once; counts
  // as a change.
  std::uint8_t* MutableData() {
    ++generation_;
    return pixels_.data();
  }
  // Sets the pixels x0..x1 (inclusive, any order) of row y, clipped to the
  // surface.
  void SetSpan(long long x0, long long x1, long long y, int colour);
  // Grows on every change, so that a backend can tell whether to show it again.
  std::uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }

  // Working memory of FloodFill, one byte a pixel, kept with the surface so
  // that the many fills of one drawing do not each allocate it anew. Its
  // contents mean nothing between calls.
  std::vector<std::uint8_t>& FillScratch() { return fillScratch_; }

  // The clip rectangle the primitives test first; none by default.
  void SetClip(const std::optional<ClipRect>& clip) { clip_ = clip; }
  const std::optional<ClipRect>& Clip() const { return clip_; }

 private:
  std::array<std::uint8_t, kSurfaceWidth * kSurfaceHeight> pixels_{};
  std::uint64_t generation_ = 0;
  std::vector<std::uint8_t> fillScratch_;
  std::optional<ClipRect> clip_;
};

// A clip rectangle set for the life of the object; the one set before it is
// put back at the end.
class ClipScope {
 public:
  ClipScope(Surface& surface, const ClipRect& clip) : surface_(surface), before_(surface.Clip()) {
    surface.SetClip(clip);
  }
  ~ClipScope() { surface_.SetClip(before_); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  Surface& surface_;
  std::optional<ClipRect> before_;
};

// Coordinates and radii are single-precision and often fractional; they are
// rounded to whole pixels, halves to the even neighbour, before drawing.
// Everything is clipped to the surface: values far off screen, huge radii,
// NaN and infinities draw at most what is visible and never fail. A shape
// is first tested against the surface's clip rectangle, if one is set.

// Optional start and end angles (radians, counter-clockwise from +x as seen
// on the screen) and aspect (vertical semi-axis / horizontal semi-axis).
struct EllipseShape {
  std::optional<float> startAngle;
  std::optional<float> endAngle;
  std::optional<float> aspect;
};

void DrawEllipse(Surface& surface, float cx, float cy, float radius, float colour,
                 const EllipseShape& shape = {});
void DrawLine(Surface& surface, float x1, float y1, float x2, float y2, float colour);
void DrawBox(Surface& surface, float x1, float y1, float x2, float y2, float colour);
void FloodFill(Surface& surface, float x, float y, float paintColour, float borderColour);

// Halves-to-even rounding of a coordinate; nullopt for NaN or values so far
// off that no pixel could be meant (the caller clips before drawing).
std::optional<long long> RoundCoordinate(double value);

// A colour argument as a palette index: rounded halves to even, its low four
// bits; nullopt for NaN and infinities (nothing is drawn).
std::optional<int> ColourIndex(double value);

}  // namespace talven::platform
