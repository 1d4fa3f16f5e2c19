/*
 * Draws ellipses, lines, boxes and fills on fresh surfaces and compares the resulting pixels with
 * pictures, with sets built from plain geometry, or with a mirrored, shifted or unclipped drawing.
 * PixelsOf turns a drawing into a set of coordinates; Shifted and Within then move and cut such
 * sets so that two drawings are compared only where both are in view. The tests rely on a new
 * Surface being colour 0 everywhere, and mostly draw in 15, which is also the colour the fills
 * stop at. Surfaces are local to each test, so the tests can run in any order, but within a fill
 * test the outline has to be drawn before the fill.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/surface.h"

namespace talven::platform {
namespace {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The program's pi, rounded to single precision.
constexpr float kPi = 3.14159274F;

// Scans only the surface, so parts of a shape that fall off the screen never show up here. The set
// orders itself by x and then y, which makes comparisons independent of the order of drawing. A
// colour that is not present gives an empty set.
PixelSet PixelsOf(const Surface& s, int colour) {
  PixelSet out;
  for (int y = 0; y < kSurfaceHeight; ++y)
    for (int x = 0; x < kSurfaceWidth; ++x)
      if (s.At(x, y) == colour) out.insert({x, y});
  return out;
}

// Relies on Data() giving one contiguous run of width times height colour values. Builds no set,
// so it suits whole-screen counts.
std::size_t CountOf(const Surface& s, int colour) {
  return static_cast<std::size_t>(std::count(s.Data(), s.Data() + kSurfaceWidth * kSurfaceHeight, colour));
}

// Compares every colour, so it also notices a pixel that changed to something other than the
// drawing colour.
bool SamePixels(const Surface& a, const Surface& b) {
  return std::equal(a.Data(), a.Data() + kSurfaceWidth * kSurfaceHeight, b.Data());
}

// Does not clip: the result may hold negative or off-screen coordinates, so compare it only after
// cutting both sides with Within.
PixelSet Shifted(const PixelSet& pixels, int dx, int dy) {
  PixelSet out;
  for (auto [x, y] : pixels) out.insert({x + dx, y + dy});
  return out;
}

// Both corners are inclusive: the full top row is 0, 0, 639, 0. An upper bound below its lower
// bound gives an empty set.
PixelSet Within(const PixelSet& pixels, int x0, int y0, int x1, int y1) {
  PixelSet out;
  for (auto p : pixels)
    if (p.first >= x0 && p.first <= x1 && p.second >= y0 && p.second <= y1) out.insert(p);
  return out;
}

// An ASCII picture ('#' set) whose top left corner lies at (x0, y0).
PixelSet FromPicture(const std::vector<std::string>& rows, int x0, int y0) {
  // Column c of row r becomes (x0 + c, y0 + r): with the corner at (97, 47), a '#' in the third
  // column of the first row is pixel (99, 47). Characters other than '#' are simply not set.
  PixelSet out;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c] == '#') out.insert({x0 + static_cast<int>(c), y0 + static_cast<int>(r)});
  return out;
}

// Exact halves go to the even side, so 0.5 gives 0 but 1.5 gives 2. The range ends between 2^40,
// which is accepted, and 2^41, which gives no value in either direction, as do NaN and infinity.
TEST(RoundCoordinateTest, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value;
    std::optional<long long> expected;
  } cases[] = {
      {319.5, 320},   {119.75, 120},  {359.25, 359}, {199.6875, 200}, {239.5, 240},
      {439.3125, 439}, {231.5, 232},  {0.5, 0},      {1.5, 2},        {-0.5, 0},
      {-2.5, -2},     {-2.51, -3},    {0x1p40, 1LL << 40},
      {0x1p41, std::nullopt},  {-0x1p41, std::nullopt},
      {std::nan(""), std::nullopt}, {-INFINITY, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundCoordinate(c.value), c.expected) << c.value;
}

// Rounding comes before the masking: 15.5 becomes 16, whose low four bits are 0, and -1 wraps to
// 15. Unlike a coordinate, a huge finite value still has a colour: 1e30 is a multiple of 16 and
// gives 0. Only NaN and infinity have none.
TEST(ColourIndexTest, RoundsAndKeepsTheLowFourBits) {
  const struct {
    double value;
    std::optional<int> expected;
  } cases[] = {{7.0, 7}, {7.5, 8}, {8.5, 8}, {15.5, 0}, {17.0, 1}, {-1.0, 15},
               {1e30, 0}, {std::nan(""), std::nullopt}, {INFINITY, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ColourIndex(c.value), c.expected) << c.value;
}

// The radius 0.4 rounds to 0 and the centre (319.5, 119.75) to (320, 120). Half arcs and a zero
// aspect must not lose that single pixel.
TEST(DrawEllipseTest, RadiusZeroSetsExactlyTheCentrePixel) {
  const EllipseShape shapes[] = {{}, {0.0F, kPi, 0.0F}, {kPi, 0.0F, 0.5F}};
  for (const auto& shape : shapes) {
    Surface s;
    DrawEllipse(s, 319.5F, 119.75F, 0.4F, 15, shape);
    EXPECT_EQ(PixelsOf(s, 15), (PixelSet{{320, 120}}));
  }
}

TEST(DrawEllipseTest, SmallCircleHasItsExactOutline) {
  Surface s;
  // The picture's corner is the centre minus the radius, (97, 47). In the top row, 3 above the
  // centre, the outline reaches sqrt(9 - 2.5^2), about 1.66, to each side, hence three pixels.
  DrawEllipse(s, 100, 50, 3, 15);
  EXPECT_EQ(PixelsOf(s, 15), FromPicture({"..###..",
                                          ".#...#.",
                                          "#.....#",
                                          "#.....#",
                                          "#.....#",
                                          ".#...#.",
                                          "..###.."},
                                         97, 47));
  // The globe at the closest zoom: radius 2 and aspect 0.9.
  Surface globe;
  // The vertical half-axis is 2 * 0.9 = 1.8, which rounds to 2, so the shape is still five rows
  // high.
  DrawEllipse(globe, 100, 50, 2, 15, {std::nullopt, std::nullopt, 0.9F});
  EXPECT_EQ(PixelsOf(globe, 15), FromPicture({".###.",
                                              "#...#",
                                              "#...#",
                                              "#...#",
                                              ".###."},
                                             98, 48));
}

// Outlines are mirror-symmetric and closed: a fill from outside never reaches
// the centre, so the rings and globes of the views can be filled safely.
TEST(DrawEllipseTest, OutlinesAreSymmetricAndClosed) {
  for (float aspect : {1.0F, 0.9F, 0.5F, 0.2F, 0.1F, 0.05F}) {
    for (float radius = 1; radius <= 40; radius += 1) {
      // A vertical half-axis that rounds to 0 leaves a flat line with no inside to test: radius 4
      // at aspect 0.1 gives 0.4 and is skipped, radius 12 gives 1.2 and is kept.
      if (std::nearbyint(radius * aspect) < 1) continue;
      Surface s;
      const int cx = 320, cy = 240;
      DrawEllipse(s, cx, cy, radius, 15, {std::nullopt, std::nullopt, aspect});
      const PixelSet outline = PixelsOf(s, 15);
      // Mirroring about the centre is 2 * centre - coordinate, so x = 300 must have a partner at x
      // = 340 when cx is 320.
      for (auto [x, y] : outline) {
        ASSERT_TRUE(outline.count({2 * cx - x, y}) && outline.count({x, 2 * cy - y}))
            << "radius " << radius << " aspect " << aspect << " pixel " << x << "," << y;
      }
      FloodFill(s, 0, 0, 4, 15);
      // Shows that the fill really ran; without this, a fill that painted nothing would also leave
      // the centre at 0 and pass.
      EXPECT_EQ(s.At(0, 0), 4);
      EXPECT_EQ(s.At(cx, cy), 0) << "radius " << radius << " aspect " << aspect;
    }
  }
}

// Angles run counter-clockwise as seen on the screen, where y grows downwards, so 0 to pi is the
// upper half. The centre 300.5 rounds to 300 and the radius 57.3 to 57, which puts the ends of the
// equator row at x = 243 and x = 357.
TEST(DrawEllipseTest, HalfArcsSplitTheOutlineAndShareTheEquatorRow) {
  for (float aspect : {1.0F, 0.37F}) {
    const EllipseShape noAngles{std::nullopt, std::nullopt, aspect};
    Surface full, upper, lower;
    DrawEllipse(full, 300.5F, 200, 57.3F, 15, noAngles);
    DrawEllipse(upper, 300.5F, 200, 57.3F, 15, {0.0F, kPi, aspect});
    DrawEllipse(lower, 300.5F, 200, 57.3F, 15, {kPi, 0.0F, aspect});
    const PixelSet all = PixelsOf(full, 15), top = PixelsOf(upper, 15), bottom = PixelsOf(lower, 15);
    PixelSet both = top;
    both.insert(bottom.begin(), bottom.end());
    // The halves together must be the full outline, with no gap where they meet and no extra
    // pixel.
    EXPECT_EQ(both, all);
    for (auto [x, y] : top) EXPECT_LE(y, 200);
    for (auto [x, y] : bottom) EXPECT_GE(y, 200);
    // Row 200 belongs to both halves completely, so either half drawn alone still reaches its two
    // ends.
    EXPECT_EQ(Within(top, 0, 200, 639, 200), Within(all, 0, 200, 639, 200));
    EXPECT_EQ(Within(bottom, 0, 200, 639, 200), Within(all, 0, 200, 639, 200));
    for (const PixelSet* half : {&top, &bottom}) {
      EXPECT_TRUE(half->count({300 - 57, 200}) && half->count({300 + 57, 200}));
    }
  }
}

TEST(DrawEllipseTest, OtherArcsKeepThePixelsOnTheirSide) {
  Surface s;
  // A quarter turn from +x to straight up: both end pixels, (350, 240) and (320, 210), belong to
  // the arc.
  DrawEllipse(s, 320, 240, 30, 15, {0.0F, kPi / 2, std::nullopt});
  const PixelSet arc = PixelsOf(s, 15);
  EXPECT_FALSE(arc.empty());
  for (auto [x, y] : arc) EXPECT_TRUE(x >= 320 && y <= 240) << x << "," << y;
  EXPECT_TRUE(arc.count({350, 240}) && arc.count({320, 210}));
  // A turn of 2 pi in single precision is the whole outline.
  Surface turn, whole;
  DrawEllipse(turn, 320, 240, 30, 15, {0.0F, 2 * kPi, std::nullopt});
  DrawEllipse(whole, 320, 240, 30, 15);
  EXPECT_EQ(PixelsOf(turn, 15), PixelsOf(whole, 15));
  // Only a start: from there counter-clockwise to the +x direction.
  Surface lowerRight;
  // With no end angle the arc runs on to +x, so a start at 1.5 pi, straight down, leaves the lower
  // right quarter. The pixels checked below lie one step inside the ends of the arc.
  DrawEllipse(lowerRight, 320, 240, 30, 15, {1.5F * kPi, std::nullopt, std::nullopt});
  const PixelSet quarter = PixelsOf(lowerRight, 15);
  EXPECT_TRUE(quarter.count({321, 270}) && quarter.count({350, 241}));
  for (auto [x, y] : quarter) EXPECT_TRUE(x >= 320 && y >= 240) << x << "," << y;
}

// The ellipse collapses into its centre row, from 320 - 50 to 320 + 50, which is 101 pixels. Half
// arcs give the whole line too, and negative zero counts as zero.
TEST(DrawEllipseTest, AspectZeroIsAHorizontalLine) {
  for (const EllipseShape& shape : {EllipseShape{std::nullopt, std::nullopt, 0.0F},
                                    EllipseShape{0.0F, kPi, 0.0F}, EllipseShape{kPi, 0.0F, -0.0F}}) {
    Surface s;
    DrawEllipse(s, 320, 100, 50, 15, shape);
    PixelSet line;
    for (int x = 270; x <= 370; ++x) line.insert({x, 100});
    EXPECT_EQ(PixelsOf(s, 15), line);
  }
}

// Besides NaN and infinity, the cases hold finite values too large for a coordinate, such as a
// radius of 1e20, and one ordinary circle wholly off the screen: centred on row 3240 with radius
// 10, it starts far below row 479.
TEST(DrawEllipseTest, BadValuesDrawNothing) {
  const struct {
    float cx, cy, radius, colour;
    EllipseShape shape;
  } cases[] = {
      {kNaN, 240, 10, 15, {}},       {320, kInf, 10, 15, {}},  {320, 240, kNaN, 15, {}},
      {320, 240, kInf, 15, {}},      {320, 240, 10, kNaN, {}}, {320, 240, 1e20F, 15, {}},
      {320, 240, 10, 15, {std::nullopt, std::nullopt, kNaN}},
      {320, 240, 10, 15, {std::nullopt, std::nullopt, kInf}},
      {320, 240, 10, 15, {kNaN, 0.0F, std::nullopt}},
      {-1e30F, 240, 10, 15, {}},     {320, 240 + 3000, 10, 15, {}},
  };
  for (const auto& c : cases) {
    Surface s;
    DrawEllipse(s, c.cx, c.cy, c.radius, c.colour, c.shape);
    EXPECT_TRUE(PixelsOf(s, 15).empty()) << c.cx << " " << c.cy << " " << c.radius;
  }
}

// Circles far larger than the screen: only their visible rows are computed,
// and clipping changes no pixel (the same circle moved by 200 rows gives the
// same pixels where both are on screen).
TEST(DrawEllipseTest, LargeCirclesClipToTheSamePixels) {
  for (float radius : {2200.0F, 1e9F}) {
    // At 1e9 neighbouring floats are 64 apart, so cy comes out as 1000000128 and the top row is
    // 128 rather than 140. That is why top is derived from the rounded cy below instead of being
    // written as a constant.
    const float cy = 240 + radius - 100;  // the top of the circle near row 140
    const int top = static_cast<int>(std::nearbyint(cy) - std::nearbyint(radius));
    Surface here, higher;
    DrawEllipse(here, 320, cy, radius, 15);
    DrawEllipse(higher, 320, cy - 200, radius, 15);
    const PixelSet a = PixelsOf(here, 15), b = PixelsOf(higher, 15);
    EXPECT_EQ(Within(a, 0, 200, 639, 479), Within(Shifted(b, 0, 200), 0, 200, 639, 479));
    // The outline crosses the screen: every column holds a pixel of it.
    std::set<int> columns;
    for (auto [x, y] : a) columns.insert(x);
    EXPECT_EQ(columns.size(), 640U) << radius;
    EXPECT_EQ(Within(a, 0, 0, 639, top - 1).size(), 0U);
    // The top row holds the columns where the circle lies within half a
    // pixel of it: |x - 320| <= sqrt(r^2 - (r - 1/2)^2).
    const int halfWidth = static_cast<int>(std::sqrt(static_cast<double>(radius) - 0.25));
    // The expression r^2 - (r - 1/2)^2 shortens to r - 1/4, which avoids subtracting two huge
    // squares. For radius 2200 the half width is 46, giving columns 274 to 366; for 1e9 it is over
    // 31000, so the clamps leave the full row 0 to 639.
    PixelSet topRow;
    for (int x = std::max(0, 320 - halfWidth); x <= std::min(639, 320 + halfWidth); ++x) topRow.insert({x, top});
    EXPECT_EQ(Within(a, 0, top, 639, top), topRow) << radius;
  }
}

// A line has one pixel per step along its longer axis plus one: (10, 10) to (20, 14) has 11, and
// (100, 10) to (97, 60) has 51. Ends are rounded first, so 30.5 to 31.5 becomes 30 to 32 and has 3
// pixels.
TEST(DrawLineTest, BothEndsAndOnePixelPerStep) {
  const struct {
    float x1, y1, x2, y2;
    std::size_t count;
  } cases[] = {{10, 10, 20, 14, 11}, {20, 14, 10, 10, 11}, {5, 5, 5, 5, 1},
               {100, 10, 97, 60, 51}, {0, 0, 639, 479, 640}, {30.5F, 7.5F, 31.5F, 7.5F, 3}};
  for (const auto& c : cases) {
    Surface s;
    DrawLine(s, c.x1, c.y1, c.x2, c.y2, 15);
    const PixelSet line = PixelsOf(s, 15);
    EXPECT_EQ(line.size(), c.count);
    const auto end1 = Pixel{static_cast<int>(std::nearbyint(c.x1)), static_cast<int>(std::nearbyint(c.y1))};
    const auto end2 = Pixel{static_cast<int>(std::nearbyint(c.x2)), static_cast<int>(std::nearbyint(c.y2))};
    EXPECT_TRUE(line.count(end1) && line.count(end2)) << c.x1 << "," << c.y1;
    // The same pixels whichever end comes first.
    Surface reversed;
    DrawLine(reversed, c.x2, c.y2, c.x1, c.y1, 15);
    EXPECT_EQ(PixelsOf(reversed, 15), line);
  }
}

TEST(DrawLineTest, ClippedLinesKeepTheirUnclippedPixels) {
  const struct {
    float x1, y1, x2, y2;
  } cases[] = {{-1000, -300, 2000, 900}, {-50, 700, 400, -2500}, {700, 10, -30, 300}};
  for (const auto& c : cases) {
    // Moved so that the part in view differs; where both are in view they agree.
    Surface a, b;
    DrawLine(a, c.x1, c.y1, c.x2, c.y2, 15);
    // The second line is the first one moved by (-300, -100), so the screen cuts it elsewhere. Had
    // clipping restarted the line from the cut point with a newly rounded slope, the two would
    // differ by a pixel here and there.
    DrawLine(b, c.x1 - 300, c.y1 - 100, c.x2 - 300, c.y2 - 100, 15);
    EXPECT_EQ(Within(PixelsOf(a, 15), 300, 100, 639, 479),
              Within(Shifted(PixelsOf(b, 15), 300, 100), 300, 100, 639, 479));
    EXPECT_FALSE(PixelsOf(a, 15).empty());
  }
  Surface s;
  // Ends a billion pixels away must still give an exact result: one full row here, and below the
  // 480 pixels (i, i) that fit into the height of the screen.
  DrawLine(s, -1e9F, 240, 1e9F, 240, 15);
  EXPECT_EQ(PixelsOf(s, 15).size(), 640U);
  Surface diagonal;
  DrawLine(diagonal, -1e9F, -1e9F, 1e9F, 1e9F, 15);
  PixelSet expected;
  for (int i = 0; i < 480; ++i) expected.insert({i, i});
  EXPECT_EQ(PixelsOf(diagonal, 15), expected);
  Surface bad;
  // One bad coordinate is enough to drop the whole line. 1e30 is finite but beyond the range
  // RoundCoordinate accepts.
  DrawLine(bad, kNaN, 0, 10, 10, 15);
  DrawLine(bad, 0, 0, 10, kInf, 15);
  DrawLine(bad, 0, 0, 1e30F, 10, 15);
  EXPECT_TRUE(PixelsOf(bad, 15).empty());
}

TEST(DrawBoxTest, OutlineOnlyBetweenRoundedCornersInAnyOrder) {
  Surface a, b;
  // A background other than 0 lets the check at (300, 236) show that the inside of the box is left
  // as it was.
  a.Fill(7);
  b.Fill(7);
  DrawBox(a, 199.6875F, 239.5F, 439.3125F, 231.5F, 15);
  DrawBox(b, 439, 232, 200, 240, 15);
  const PixelSet outline = PixelsOf(a, 15);
  EXPECT_EQ(outline, PixelsOf(b, 15));
  // The corners round to x 200 and 439 and y 232 and 240: 240 columns by 9 rows. The top and
  // bottom edges take 240 pixels each, and the sides add the 7 rows between them.
  EXPECT_EQ(outline.size(), 2U * 240 + 2U * 7);
  EXPECT_TRUE(outline.count({200, 232}) && outline.count({439, 240}));
  EXPECT_EQ(a.At(300, 236), 7);
  Surface huge;
  DrawBox(huge, -1e9F, 10, 1e9F, 1e9F, 15);
  // Only the top edge, on row 10, crosses the screen; the other three lie far outside.
  EXPECT_EQ(PixelsOf(huge, 15).size(), 640U);
}

// A shape is drawn whole when it lies strictly inside the clip rectangle,
// as given before rounding, and not at all otherwise; each case against the
// same shape drawn with no clip.
TEST(ClipRectTest, ShapesWhollyInsideAreDrawnWholeOthersNotAtAll) {
  // These edges are exact in binary, so touching can be tested precisely: 219.6875 - 20 equals the
  // left edge and is outside, while 219.7 - 20 is just inside. A flat ellipse is judged by its own
  // height, 20 * 0.25 = 5, but a half arc by its whole ellipse.
  const ClipRect box{199.6875, 239.5, 439.3125, 478};
  struct Case {
    const char* name;
    void (*draw)(Surface&);
    bool inside;
  };
  const Case cases[] = {
      {"circle inside", [](Surface& s) { DrawEllipse(s, 300, 300, 20, 15); }, true},
      {"circle touching the left edge", [](Surface& s) { DrawEllipse(s, 219.6875F, 300, 20, 15); }, false},
      {"circle a hair inside it", [](Surface& s) { DrawEllipse(s, 219.7F, 300, 20, 15); }, true},
      {"circle across the bottom", [](Surface& s) { DrawEllipse(s, 300, 470, 10, 15); }, false},
      {"negative radius across the top", [](Surface& s) { DrawEllipse(s, 300, 245, -10, 15); }, false},
      {"flat ellipse inside, its circle would not be",
       [](Surface& s) { DrawEllipse(s, 300, 250, 20, 15, EllipseShape{std::nullopt, std::nullopt, 0.25F}); }, true},
      {"lower half below the top, its whole ellipse across it",
       [](Surface& s) { DrawEllipse(s, 300, 250, 20, 15, EllipseShape{kPi, 0.0F, 1.0F}); }, false},
      {"dot inside", [](Surface& s) { DrawEllipse(s, 439.3F, 477.9F, 0, 15); }, true},
      {"dot on the right edge", [](Surface& s) { DrawEllipse(s, 439.3125F, 300, 0, 15); }, false},
      {"line inside", [](Surface& s) { DrawLine(s, 200, 240, 439, 477, 15); }, true},
      {"line with one end outside", [](Surface& s) { DrawLine(s, 300, 300, 300, 478, 15); }, false},
      {"line with both ends outside", [](Surface& s) { DrawLine(s, 100, 300, 500, 300, 15); }, false},
      {"box inside", [](Surface& s) { DrawBox(s, 210, 250, 400, 400, 15); }, true},
      {"box around the clip", [](Surface& s) { DrawBox(s, 190, 230, 450, 479, 15); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface unclipped;
    c.draw(unclipped);
    // The shape must be visible without a clip, or finding nothing under the clip would prove
    // nothing.
    ASSERT_GT(CountOf(unclipped, 15), 0U);
    Surface clipped;
    clipped.SetClip(box);
    c.draw(clipped);
    if (c.inside) {
      EXPECT_TRUE(SamePixels(clipped, unclipped));
    } else {
      EXPECT_EQ(CountOf(clipped, 15), 0U);
    }
  }
}

TEST(ClipRectTest, FillsAndTheSurfaceItselfAreNotClipped) {
  Surface s;
  s.SetClip(ClipRect{100, 100, 200, 200});
  // The seed lies outside the clip rectangle, and the fill still covers the whole screen. The
  // pixel set afterwards, also outside, is the one missing from the count.
  FloodFill(s, 10, 10, 7, 15);
  s.Set(5, 5, 15);
  EXPECT_EQ(CountOf(s, 7), static_cast<std::size_t>(kSurfaceWidth * kSurfaceHeight - 1));
  EXPECT_EQ(s.At(5, 5), 15);
}

TEST(ClipRectTest, AScopeSetsItsClipAndPutsTheOneBeforeBack) {
  Surface s;
  const ClipRect outer{0, 0, 100, 100};
  {
    const ClipScope first(s, outer);
    {
      // Scopes nest, and the inner one ends first, which puts the outer clip back. The circle
      // reaches from 45 to 55, outside this clip but well inside the outer one.
      const ClipScope second(s, ClipRect{10, 10, 20, 20});
      DrawEllipse(s, 50, 50, 5, 15);  // outside the inner clip
      EXPECT_EQ(CountOf(s, 15), 0U);
    }
    // Has to stop the test when the clip is missing, since reading through an empty optional is
    // undefined.
    ASSERT_TRUE(s.Clip().has_value());
    EXPECT_EQ(s.Clip()->right, outer.right);
    DrawEllipse(s, 50, 50, 5, 15);
    EXPECT_GT(CountOf(s, 15), 0U);
  }
  EXPECT_FALSE(s.Clip().has_value());
  DrawEllipse(s, 300, 300, 100, 8);  // beyond the outer clip
  EXPECT_GT(CountOf(s, 8), 0U);
}

TEST(FloodFillTest, PaintsTheWholeRegionWhateverItsColours) {
  Surface s;
  DrawBox(s, 100, 100, 200, 150, 15);
  for (int y = 110; y < 120; ++y) s.SetSpan(110, 130, y, 7);  // a light-grey area
  DrawEllipse(s, 170, 125, 12, 8);                             // a dark-grey outline
  // This row spans the box from wall to wall, so rows 141 to 149 can be reached only through
  // pixels that already have the paint colour. A fill that took such pixels as done would stop
  // here.
  s.SetSpan(101, 199, 140, 1);                                 // already the paint colour
  DrawBox(s, 300, 300, 310, 310, 7);                           // outside: untouched
  // The second paint starts from an inside that is all 1 and must replace it completely, while the
  // border and the other box stay as they are.
  for (int paint : {1, 7}) {
    FloodFill(s, 150, 125, static_cast<float>(paint), 15);
    for (int y = 0; y < kSurfaceHeight; ++y) {
      for (int x = 0; x < kSurfaceWidth; ++x) {
        const bool inside = x > 100 && x < 200 && y > 100 && y < 150;
        const bool edge = (x == 100 || x == 200) ? (y >= 100 && y <= 150)
                                                 : ((y == 100 || y == 150) && x >= 100 && x <= 200);
        const bool outsideBox = x >= 300 && x <= 310 && y >= 300 && y <= 310 &&
                                (x == 300 || x == 310 || y == 300 || y == 310);
        const int expected = inside ? paint : edge ? 15 : outsideBox ? 7 : 0;
        ASSERT_EQ(s.At(x, y), expected) << x << "," << y << " paint " << paint;
      }
    }
  }
}

TEST(FloodFillTest, SpreadsOnlyThroughFourNeighbours) {
  Surface s;
  // Neighbouring pixels of this line touch only at their corners. A fill that also spread
  // diagonally would slip through to the lower left side, which has to stay 0.
  DrawLine(s, 0, 0, 479, 479, 15);  // diagonal steps: closed for 4-neighbours
  FloodFill(s, 600, 10, 4, 15);
  for (int y = 0; y < kSurfaceHeight; ++y)
    for (int x = 0; x < kSurfaceWidth; ++x)
      ASSERT_EQ(s.At(x, y), x > y ? 4 : x == y ? 15 : 0) << x << "," << y;
}

// The first seed sits on the top edge of the box; the others are just off the surface, not finite
// or too large for a coordinate. The surface must stay the same in every colour, not only in the
// paint colour.
TEST(FloodFillTest, SeedOnTheBorderOrOffTheSurfacePaintsNothing) {
  const struct {
    float x, y;
  } seeds[] = {{150, 100}, {-1, 10}, {640, 10}, {10, 480}, {kNaN, 10}, {10, -kInf}, {1e30F, 0}};
  for (auto seed : seeds) {
    Surface s, before;
    DrawBox(s, 100, 100, 200, 150, 15);
    DrawBox(before, 100, 100, 200, 150, 15);
    FloodFill(s, seed.x, seed.y, 4, 15);
    EXPECT_TRUE(SamePixels(s, before)) << seed.x << "," << seed.y;
  }
  Surface s;
  // A colour without a value, whether paint or border, also cancels the fill.
  FloodFill(s, 10, 10, kNaN, 15);
  FloodFill(s, 10, 10, 4, kNaN);
  EXPECT_EQ(CountOf(s, 0), 640U * 480U);
}

TEST(FloodFillTest, FillsTheWholeEmptyScreen) {
  Surface s;
  // No pixel has the border colour, so only the edges of the surface stop the fill.
  FloodFill(s, 319.5F, 239.5F, 3, 15);
  EXPECT_EQ(CountOf(s, 3), 640U * 480U);
}

// Random closed outlines: the fill from the centre never leaks out, and what
// it paints is closed (no painted pixel touches an unpainted non-border one).
TEST(FloodFillTest, RandomOutlinesFillExactlyInside) {
  std::mt19937 random(20031207);
  // The ranges keep each outline on the screen: the smallest centre coordinate is 150 and the
  // largest radius 140, which leaves a margin of 10. So (0, 0) is always outside and can reveal a
  // leak.
  std::uniform_real_distribution<float> cxs(150, 490), cys(150, 330), radii(3, 140), aspects(0.05F, 1);
  int filled = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const float cx = cxs(random), cy = cys(random), radius = radii(random), aspect = aspects(random);
    // The seed lies one row above the centre, so the vertical half-axis must be at least 2; with 1
    // that row would be the outline itself. Radius 20 at aspect 0.05 gives 1 and is skipped.
    if (std::nearbyint(std::nearbyint(radius) * aspect) < 2) continue;
    ++filled;
    Surface s;
    // A dark-grey line across, under the outline, that the fill must pass.
    if (trial % 2 == 1) DrawLine(s, cx - radius, cy, cx + radius, cy - radius * aspect, 8);
    // Drawn after the grey line, because the line meets the outline and would otherwise overwrite
    // border pixels and open a gap for the fill.
    DrawEllipse(s, cx, cy, radius, 15, {std::nullopt, std::nullopt, aspect});
    FloodFill(s, std::nearbyint(cx), std::nearbyint(cy) - 1, 7, 15);
    ASSERT_EQ(s.At(0, 0), 0) << "leak, trial " << trial;
    ASSERT_EQ(s.At(static_cast<int>(std::nearbyint(cx)), static_cast<int>(std::nearbyint(cy)) - 1), 7)
        << "seed not painted, trial " << trial;
    for (int y = 1; y + 1 < kSurfaceHeight; ++y) {
      for (int x = 1; x + 1 < kSurfaceWidth; ++x) {
        if (s.At(x, y) != 7) continue;
        // Each painted pixel may touch only paint or border. Any other colour, such as a piece of
        // the grey line, would mean that the fill stopped early.
        for (auto [nx, ny] : {Pixel{x - 1, y}, Pixel{x + 1, y}, Pixel{x, y - 1}, Pixel{x, y + 1}}) {
          ASSERT_TRUE(s.At(nx, ny) == 7 || s.At(nx, ny) == 15) << "trial " << trial << " at " << nx << "," << ny;
        }
      }
    }
  }
  // Guards against the skip above leaving too few trials: more than 40 of the 60 must really have
  // been filled.
  EXPECT_GT(filled, 40);
}

}  // namespace
}  // namespace talven::platform
