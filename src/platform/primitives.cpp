// Outline drawing and region filling on the surface. Every primitive rounds
// its coordinates first and then works only over the part of the shape that
// lies on the surface, so that a radius of 1e9 or an end point thousands of
// pixels away costs no more than the pixels that can be seen.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/surface.h"

namespace talven::platform {

namespace {

// Products of two coordinates up to 2^41 apart need more than 64 bits.
__extension__ using Wide = __int128;

constexpr long long kLastX = kSurfaceWidth - 1;
constexpr long long kLastY = kSurfaceHeight - 1;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The program passes its single-precision pi for the half arcs; this is far
// wider than that rounding and far narrower than any other angle it could mean.
constexpr double kAngleTolerance = 1e-3;

void SetPixel(Surface& surface, long long x, long long y, int colour) {
  if (x < 0 || x > kLastX || y < 0 || y > kLastY) return;
  surface.Set(static_cast<int>(x), static_cast<int>(y), colour);
}

// floor(numerator / denominator) for a positive denominator.
Wide FloorDiv(Wide numerator, Wide denominator) {
  Wide q = numerator / denominator;
  if ((numerator % denominator) != 0 && numerator < 0) --q;
  return q;
}

double NormalisedAngle(double angle) {
  double a = std::fmod(angle, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a;
}

bool Near(double a, double b) { return std::fabs(a - b) < kAngleTolerance; }

enum class Arc { Full, Upper, Lower, Other };

// The clip tests, made on the values as given: the single-precision sums
// are the ones a caller testing the same shape by hand would form.
bool PointInside(const ClipRect& clip, float x, float y) {
  return x > clip.left && x < clip.right && y > clip.top && y < clip.bottom;
}

bool EllipseInside(const ClipRect& clip, float cx, float cy, float radius, const EllipseShape& shape) {
  const float across = std::fabs(radius);
  const float upDown = shape.aspect ? across * std::fabs(*shape.aspect) : across;
  return cx - across > clip.left && cx + across < clip.right && cy - upDown > clip.top && cy + upDown < clip.bottom;
}

}  // namespace

void DrawEllipse(Surface& surface, float cx, float cy, float radius, float colour,
                 const EllipseShape& shape) {
  if (surface.Clip() && !EllipseInside(*surface.Clip(), cx, cy, radius, shape)) return;
  const auto ink = ColourIndex(static_cast<double>(colour));
  const auto x0 = RoundCoordinate(static_cast<double>(cx));
  const auto y0 = RoundCoordinate(static_cast<double>(cy));
  const auto r = RoundCoordinate(static_cast<double>(radius));
  if (!ink || !x0 || !y0 || !r) return;
  double aspect = 1.0;
  if (shape.aspect) {
    if (std::isnan(*shape.aspect)) return;
    aspect = std::fabs(static_cast<double>(*shape.aspect));
  }
  const double start = static_cast<double>(shape.startAngle.value_or(0.0F));
  const double end = shape.endAngle ? static_cast<double>(*shape.endAngle) : kTwoPi;
  if (!std::isfinite(start) || !std::isfinite(end)) return;

  const long long a = *r < 0 ? -*r : *r;
  if (a == 0) {
    SetPixel(surface, *x0, *y0, *ink);
    return;
  }
  const double b = static_cast<double>(a) * aspect;
  if (!RoundCoordinate(b)) return;
  // The rows of the outline run from the centre row to the nearest row of
  // the top, halves rounded up as everywhere in the outline.
  const auto lastDy = static_cast<long long>(std::floor(b + 0.5));

  Arc arc = Arc::Other;
  const double s = NormalisedAngle(start);
  const double e = NormalisedAngle(end);
  if ((!shape.startAngle && !shape.endAngle) || std::fabs(end - start) >= kTwoPi - kAngleTolerance) {
    arc = Arc::Full;
  } else if ((Near(s, 0) || Near(s, kTwoPi)) && Near(e, std::numbers::pi)) {
    arc = Arc::Upper;
  } else if (Near(s, std::numbers::pi) && (Near(e, 0) || Near(e, kTwoPi))) {
    arc = Arc::Lower;
  } else if (s == e) {
    arc = Arc::Full;
  }

  // Each pixel of the outline is the one nearest the curve: where the curve
  // is flatter than 45 degrees, the nearest row of each column; where it is
  // steeper, the nearest column of each row. Row by row that gives, on each
  // side, the columns from `inner` to `outer` (in pixels from the centre),
  // computed for one row at a time so that only the rows on the surface cost
  // anything, whatever the radius.
  struct RowSpan {
    long long inner, outer;
  };
  const double ad = static_cast<double>(a);
  const double diagonal = std::hypot(ad, b);
  const double flatFrom = b * b / diagonal;  // rows above this lie on the flat part
  const auto flatEnd = static_cast<long long>(std::floor(ad * ad / diagonal));  // its last column
  // The curve's distance from the centre line at height y, for 0 <= y <= b.
  const auto widthAt = [&](double y) {
    const double t = y / b;
    return ad * std::sqrt(std::max(0.0, 1.0 - t * t));
  };
  const auto rowSpan = [&](long long dy) {
    const double y = static_cast<double>(dy);
    // Columns of the flat part whose nearest row is dy: there the curve
    // lies from dy - 1/2 up to (not including) dy + 1/2.
    long long inner = y + 0.5 > b ? 0 : static_cast<long long>(std::floor(widthAt(y + 0.5))) + 1;
    long long outer = std::min(y - 0.5 <= 0 ? a : static_cast<long long>(std::floor(widthAt(y - 0.5))), flatEnd);
    if (y <= flatFrom || inner > outer) {
      // The steep part's nearest column of this row.
      const long long x = dy == 0 ? a : static_cast<long long>(std::floor(widthAt(y) + 0.5));
      if (inner > outer) {
        inner = outer = x;
      } else {
        inner = std::min(inner, x);
        outer = std::max(outer, x);
      }
    }
    return RowSpan{inner, outer};
  };
  const auto onArc = [&](long long x, long long y) {
    const double theta = NormalisedAngle(
        std::atan2(static_cast<double>(*y0 - y), static_cast<double>(x - *x0)));
    return s <= e ? (theta >= s && theta <= e) : (theta >= s || theta <= e);
  };
  const auto span = [&](long long y, long long from, long long to) {
    if (arc != Arc::Other) {
      surface.SetSpan(from, to, y, *ink);
      return;
    }
    for (long long x = std::max(from, 0LL); x <= std::min(to, kLastX); ++x) {
      if (onArc(x, y)) SetPixel(surface, x, y, *ink);
    }
  };
  // The rows from `high` down to `low`, from the top towards the centre row,
  // each reaching in far enough to touch the row above it at least
  // diagonally, so that the outline is closed for a fill through
  // 4-neighbours. Rows widen towards the centre, so once a row lies wholly
  // beyond both sides of the surface (with a pixel to spare for rounding)
  // so do all the rows below it.
  const long long reach = std::max(*x0, kLastX - *x0) + 2;
  const auto rows = [&](long long low, long long high, long long direction) {
    if (low > high) return;
    RowSpan above = high < lastDy ? rowSpan(high + 1) : RowSpan{0, 0};
    for (long long dy = high; dy >= low; --dy) {
      const RowSpan here = rowSpan(dy);
      RowSpan drawn = here;
      if (dy < lastDy) drawn.inner = std::max(0LL, std::min(here.inner, above.outer + 1));
      if (drawn.inner > reach) return;
      const long long y = *y0 + direction * dy;
      if (drawn.inner == 0) {
        span(y, *x0 - drawn.outer, *x0 + drawn.outer);
      } else {
        span(y, *x0 + drawn.inner, *x0 + drawn.outer);
        span(y, *x0 - drawn.outer, *x0 - drawn.inner);
      }
      above = here;
    }
  };

  const bool upper = arc != Arc::Lower;
  const bool lower = arc != Arc::Upper;
  // Rows y0 - dy and y0 + dy, restricted to those on the surface.
  if (upper) rows(std::max(0LL, *y0 - kLastY), std::min(lastDy, *y0), -1);
  if (lower) rows(std::max(upper ? 1LL : 0LL, -*y0), std::min(lastDy, kLastY - *y0), 1);
}

void DrawLine(Surface& surface, float x1f, float y1f, float x2f, float y2f, float colour) {
  if (surface.Clip() && !(PointInside(*surface.Clip(), x1f, y1f) && PointInside(*surface.Clip(), x2f, y2f))) return;
  const auto ink = ColourIndex(static_cast<double>(colour));
  auto x1 = RoundCoordinate(static_cast<double>(x1f));
  auto y1 = RoundCoordinate(static_cast<double>(y1f));
  auto x2 = RoundCoordinate(static_cast<double>(x2f));
  auto y2 = RoundCoordinate(static_cast<double>(y2f));
  if (!ink || !x1 || !y1 || !x2 || !y2) return;
  long long ax = *x1, ay = *y1, bx = *x2, by = *y2;
  const long long dx = bx - ax;
  const long long dy = by - ay;
  // The minor coordinate is the exact point of the line rounded halves up,
  // so the same pixels result whichever end is given first, and only the
  // visible stretch of the major axis is walked.
  if (std::llabs(dx) >= std::llabs(dy)) {
    if (ax > bx) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    const Wide run = bx - ax;
    const Wide rise = by - ay;
    for (long long x = std::max(ax, 0LL); x <= std::min(bx, kLastX); ++x) {
      const long long y =
          run == 0 ? ay : ay + static_cast<long long>(FloorDiv(2 * (x - ax) * rise + run, 2 * run));
      SetPixel(surface, x, y, *ink);
    }
  } else {
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    const Wide run = by - ay;
    const Wide rise = bx - ax;
    for (long long y = std::max(ay, 0LL); y <= std::min(by, kLastY); ++y) {
      const long long x = ax + static_cast<long long>(FloorDiv(2 * (y - ay) * rise + run, 2 * run));
      SetPixel(surface, x, y, *ink);
    }
  }
}

void DrawBox(Surface& surface, float x1f, float y1f, float x2f, float y2f, float colour) {
  if (surface.Clip() && !(PointInside(*surface.Clip(), x1f, y1f) && PointInside(*surface.Clip(), x2f, y2f))) return;
  const auto ink = ColourIndex(static_cast<double>(colour));
  const auto x1 = RoundCoordinate(static_cast<double>(x1f));
  const auto y1 = RoundCoordinate(static_cast<double>(y1f));
  const auto x2 = RoundCoordinate(static_cast<double>(x2f));
  const auto y2 = RoundCoordinate(static_cast<double>(y2f));
  if (!ink || !x1 || !y1 || !x2 || !y2) return;
  const auto [left, right] = std::minmax(*x1, *x2);
  const auto [top, bottom] = std::minmax(*y1, *y2);
  surface.SetSpan(left, right, top, *ink);
  surface.SetSpan(left, right, bottom, *ink);
  for (long long y = std::max(top, 0LL); y <= std::min(bottom, kLastY); ++y) {
    SetPixel(surface, left, y, *ink);
    SetPixel(surface, right, y, *ink);
  }
}

void FloodFill(Surface& surface, float xf, float yf, float paintColour, float borderColour) {
  const auto paint = ColourIndex(static_cast<double>(paintColour));
  const auto border = ColourIndex(static_cast<double>(borderColour));
  const auto sx = RoundCoordinate(static_cast<double>(xf));
  const auto sy = RoundCoordinate(static_cast<double>(yf));
  if (!paint || !border || !sx || !sy) return;
  if (*sx < 0 || *sx > kLastX || *sy < 0 || *sy > kLastY) return;
  constexpr int w = kSurfaceWidth;
  const auto seed = static_cast<int>(*sy) * w + static_cast<int>(*sx);
  if (surface.Data()[seed] == *border) return;

  // Scanline spans with an explicit stack. The mask marks what the fill may
  // not enter: the border colour and what it has already painted, so that it
  // passes through pixels that already have the paint colour. A row's mask is
  // made when the fill first reaches the row, so a small fill costs little.
  std::uint8_t* px = surface.MutableData();
  const auto borderValue = static_cast<std::uint8_t>(*border);
  const auto paintValue = static_cast<std::uint8_t>(*paint);
  constexpr int count = kSurfaceWidth * kSurfaceHeight;
  std::vector<std::uint8_t>& closed = surface.FillScratch();
  closed.resize(static_cast<std::size_t>(count));
  std::uint8_t* shut = closed.data();
  std::array<bool, kSurfaceHeight> rowReady{};
  // Eight pixels a word: a byte of `x` is zero exactly where the pixel has
  // the border colour, and ((x & 7F..) + 7F..) | x has its high bit clear
  // exactly at the zero bytes (no carry crosses a byte), which then become
  // the 1 of the mask.
  static_assert(kSurfaceWidth % 8 == 0);
  constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  const std::uint64_t borderBytes = ones * borderValue;
  const auto prepareRow = [&](int row) {
    if (rowReady[static_cast<std::size_t>(row)]) return;
    rowReady[static_cast<std::size_t>(row)] = true;
    const int start = row * w;
    for (int i = start; i < start + w; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, px + i, sizeof word);
      const std::uint64_t x = word ^ borderBytes;
      const std::uint64_t mask = (~(((x & lows) + lows) | x) >> 7) & ones;
      std::memcpy(shut + i, &mask, sizeof mask);
    }
  };
  prepareRow(static_cast<int>(*sy));
  std::vector<int> stack;
  stack.reserve(1024);
  stack.push_back(seed);
  while (!stack.empty()) {
    const int index = stack.back();
    stack.pop_back();
    if (shut[index] != 0) continue;
    const int y = index / w;
    const int rowStart = y * w;
    // memchr and memrchr find the ends of runs many bytes at a time.
    const void* leftStop = memrchr(shut + rowStart, 1, static_cast<std::size_t>(index - rowStart));
    const int left = leftStop == nullptr ? rowStart : static_cast<int>(static_cast<const std::uint8_t*>(leftStop) - shut) + 1;
    const void* rightStop = std::memchr(shut + index, 1, static_cast<std::size_t>(rowStart + w - index));
    const int right = (rightStop == nullptr ? rowStart + w : static_cast<int>(static_cast<const std::uint8_t*>(rightStop) - shut)) - 1;
    const auto length = static_cast<std::size_t>(right - left + 1);
    std::memset(shut + left, 1, length);
    std::memset(px + left, paintValue, length);
    for (const int neighbourRow : {y - 1, y + 1}) {
      if (neighbourRow < 0 || neighbourRow >= kSurfaceHeight) continue;
      prepareRow(neighbourRow);
      const int shift = (neighbourRow - y) * w;
      const std::uint8_t* i = shut + left + shift;
      const std::uint8_t* const end = shut + right + shift + 1;
      while (i < end) {
        const auto* open = static_cast<const std::uint8_t*>(std::memchr(i, 0, static_cast<std::size_t>(end - i)));
        if (open == nullptr) break;
        stack.push_back(static_cast<int>(open - shut));
        const auto* stop = static_cast<const std::uint8_t*>(std::memchr(open, 1, static_cast<std::size_t>(end - open)));
        if (stop == nullptr) break;
        i = stop;
      }
    }
  }
}

}  // namespace talven::platform
