#include "display/eyepiece_aids.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>

#include "display/moon_placement.h"
#include "display/observation_screen.h"
#include "display/view_geometry.h"
#include "model/eyepiece_field.h"

namespace talven {

namespace {

// Arcseconds per arcminute.
constexpr double kArcsecPerArcmin = 60;
// The scale's bars from the shortest to the longest, in arcseconds, and the
// longest bar in pixels: a few fifths of the view's width at most.
constexpr std::array<int, 5> kScaleArcsec = {10, 30, 60, 120, 300};
constexpr int kLongestScalePx = 150;
// The scale in the lower left corner of the aids' region: the bar's left
// end, its row, the half-height of its end ticks, and its figure's cell.
constexpr int kScaleLeft = 16;
constexpr int kScaleRow = 219;
constexpr int kScaleTickHalfPx = 3;
constexpr int kScaleTextTop = 199;
// The field's figure ends at this column in the lower right corner, its
// cell's top on this row.
constexpr int kFieldTextRight = 623;
constexpr int kFieldTextTop = 204;
// Blank pixels between a marker's edge and its label beside, above or
// below it, and at a corner.
constexpr int kLabelGapPx = 3;
constexpr int kLabelCornerGapPx = 2;
// Blank pixels at least between two labels, so that two names never read
// as one.
constexpr int kLabelSpacingPx = 5;
// How many first letters a label keeps where the whole name has no room:
// two tell the eight moons apart.
constexpr std::size_t kShortLabelLetters = 2;

// The inside of the Earth view's white frame, (3, 6) to (635, 232) as drawn.
constexpr platform::PixelBox kEarthViewInside{4, 7, 634, 231};

// A text's ink with its first cell's corner at (x, y).
platform::PixelBox Shifted(const platform::PixelBox& ink, int x, int y) {
  return {ink.left + x, ink.top + y, ink.right + x, ink.bottom + y};
}

void DrawScale(const ProgramState& state, platform::Surface& surface, float viewScale) {
  const ScaleBar bar = ScaleBarFor(PixelsPerArcsec(state, viewScale));
  const int right = kScaleLeft + bar.lengthPx;
  surface.SetSpan(kScaleLeft, right, kScaleRow, kScaleColour);
  for (int y = kScaleRow - kScaleTickHalfPx; y <= kScaleRow + kScaleTickHalfPx; ++y) {
    surface.Set(kScaleLeft, y, kScaleColour);
    surface.Set(right, y, kScaleColour);
  }
  platform::DrawPixelText(surface, kScaleLeft, kScaleTextTop, bar.text, kScaleColour);
  const float field = state.choices.fieldArcmin;
  if (!IsDrawnField(field)) return;
  const std::string figure = FieldArcminText(field) + "' field";
  const std::optional<platform::PixelBox> ink = platform::TextInk(figure);
  if (ink) platform::DrawPixelText(surface, kFieldTextRight - ink->right, kFieldTextTop, figure, kScaleColour);
}

// The field's circle about Saturn's centre.
void DrawField(const ProgramState& state, platform::Surface& surface, float viewScale) {
  const EarthViewFrame frame = EarthFrameOf(state);
  platform::DrawEllipse(surface, frame.cx, frame.cy, static_cast<float>(FieldRadiusPx(state, viewScale)),
                        static_cast<float>(kFieldColour));
}

// The pixels drawn on `alone` copied onto the view's black pixels, within
// its frame: the field's circle and the scale never cover a marker, an
// orbit or the globe, and a field wider than the view shows only the arcs
// that fall inside.
void CopyOntoBlack(const platform::Surface& alone, platform::Surface& surface) {
  for (int y = kEarthViewInside.top; y <= kEarthViewInside.bottom; ++y) {
    for (int x = kEarthViewInside.left; x <= kEarthViewInside.right; ++x) {
      if (alone.At(x, y) != 0 && surface.At(x, y) == 0) surface.Set(x, y, alone.At(x, y));
    }
  }
}

bool AnyLit(const platform::Surface& surface, const platform::PixelBox& box) {
  for (int y = std::max(box.top, 0); y <= std::min(box.bottom, platform::kSurfaceHeight - 1); ++y) {
    for (int x = std::max(box.left, 0); x <= std::min(box.right, platform::kSurfaceWidth - 1); ++x) {
      if (surface.At(x, y) != 0) return true;
    }
  }
  return false;
}

// The Earth view without orbits, with the scale and the field's figure:
// everything a label must keep off. The orbits are left out since at most
// zooms they cross the whole view; a label may lie over one.
std::unique_ptr<platform::Screen> LabelObstacles(const ProgramState& state, float viewScale) {
  auto copy = std::make_unique<ProgramState>(state);
  for (MoonPlacement& moon : copy->placements.earth) moon.orbit = OrbitDrawn::No;
  auto screen = std::make_unique<platform::Screen>();
  screen->SetGraphicsMode();
  DrawEarthView(*copy, *screen, viewScale);
  DrawScale(*copy, screen->Pixels(), viewScale);
  return screen;
}

// Whether the globe leaves the moon's marker to be seen: drawn, not in
// Saturn's shadow, and some pixel of it still of its colour after the
// globe's half in front of the rings was repainted over it (a marker of
// radius 1 is a ring about an unlit centre).
bool MarkerSeen(const ProgramState& state, const platform::Surface& drawn, int index) {
  const MoonPlacement& moon = state.placements.earth[static_cast<std::size_t>(index)];
  if (moon.marker == MarkerDrawn::No || AsIndex(state.catalogue[static_cast<std::size_t>(index)].eclipsed) == 1) {
    return false;
  }
  const std::optional<long long> x = platform::RoundCoordinate(moon.at.x);
  const std::optional<long long> y = platform::RoundCoordinate(moon.at.y);
  const std::optional<int> colour = platform::ColourIndex(moon.colour);
  if (!x || !y || !colour) return false;
  const int r = std::max(0, AsIndex(moon.radius));
  for (long long dy = -r; dy <= r; ++dy) {
    for (long long dx = -r; dx <= r; ++dx) {
      const long long px = *x + dx;
      const long long py = *y + dy;
      if (px < 0 || py < 0 || px >= platform::kSurfaceWidth || py >= platform::kSurfaceHeight) continue;
      if (drawn.At(static_cast<int>(px), static_cast<int>(py)) == *colour) return true;
    }
  }
  return false;
}

// The eight spots around a marker centred on (x, y) with radius r for a
// label whose glyphs set `ink` (relative to its first cell): where the
// ink's box goes, as the cell's top left corner.
std::array<std::pair<int, int>, 8> LabelSpots(int x, int y, int r, const platform::PixelBox& ink) {
  const int width = ink.right - ink.left + 1;
  const int height = ink.bottom - ink.top + 1;
  const int beside = r + kLabelGapPx;
  const int corner = r + kLabelCornerGapPx;
  const int rightLeft = x + beside + 1;
  const int leftLeft = x - beside - width;
  const int middleTop = y - height / 2;
  const int centredLeft = x - width / 2;
  const int aboveTop = y - beside - height;
  const int belowTop = y + beside + 1;
  const std::array<std::pair<int, int>, 8> inkCorners = {{
      {rightLeft, middleTop},
      {leftLeft, middleTop},
      {centredLeft, aboveTop},
      {centredLeft, belowTop},
      {x + corner + 1, y - corner - height},
      {x + corner + 1, y + corner + 1},
      {x - corner - width, y - corner - height},
      {x - corner - width, y + corner + 1},
  }};
  std::array<std::pair<int, int>, 8> cells{};
  for (std::size_t k = 0; k < cells.size(); ++k) {
    cells[k] = {inkCorners[k].first - ink.left, inkCorners[k].second - ink.top};
  }
  return cells;
}

}  // namespace

bool EyepieceAidsShown(const DisplayChoices& choices) {
  return choices.labels == Labels::On || IsDrawnField(choices.fieldArcmin);
}

double PixelsPerArcsec(const ProgramState& state, float viewScale) {
  const double diameterPx = 2.0 * saturnRadiusKm * viewScale;
  const double diameterArcsec = state.ephemeris.saturnAngularSizeArcsec;
  return diameterArcsec > 0 ? diameterPx / diameterArcsec : 0;
}

platform::PixelBox AidsRegion() {
  // Row 1 and row 15 of the text grid hold the compass words at the top and
  // the bottom, columns 1 and 80 those at the sides.
  return {platform::kCellWidth, platform::kCellHeight, platform::kSurfaceWidth - platform::kCellWidth - 1,
          14 * platform::kCellHeight - 1};
}

ScaleBar ScaleBarFor(double pixelsPerArcsec) {
  int arcsec = kScaleArcsec.front();
  for (const int candidate : kScaleArcsec) {
    if (candidate * pixelsPerArcsec <= kLongestScalePx) arcsec = candidate;
  }
  ScaleBar bar;
  bar.arcsec = arcsec;
  bar.lengthPx = static_cast<int>(std::lround(arcsec * pixelsPerArcsec));
  bar.text = arcsec < kArcsecPerArcmin ? std::to_string(arcsec) + "\""
                                       : std::to_string(arcsec / static_cast<int>(kArcsecPerArcmin)) + "'";
  return bar;
}

double FieldRadiusPx(const ProgramState& state, float viewScale) {
  return state.choices.fieldArcmin * kArcsecPerArcmin / 2 * PixelsPerArcsec(state, viewScale);
}

MoonLabels PlaceLabels(const ProgramState& state, float viewScale) {
  const std::unique_ptr<platform::Screen> obstacles = LabelObstacles(state, viewScale);
  const platform::Surface& drawn = obstacles->Pixels();
  const platform::PixelBox region = AidsRegion();

  // Brightest first; of two as bright, the inner one.
  std::array<int, satelliteCount> order{};
  std::iota(order.begin(), order.end(), 1);
  const auto magnitude = [&](int index) { return state.catalogue[static_cast<std::size_t>(index)].magnitude; };
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return magnitude(a) < magnitude(b) || (magnitude(a) == magnitude(b) && a < b); });

  MoonLabels labels;
  const auto fits = [&](const platform::PixelBox& ink) {
    if (!ink.Inside(region) || AnyLit(drawn, ink.Grown(1))) return false;
    const platform::PixelBox spaced = ink.Grown(kLabelSpacingPx);
    return std::none_of(labels.begin(), labels.end(),
                        [&](const MoonLabel& other) { return other.shown && other.ink.Overlaps(spaced); });
  };
  for (const int index : order) {
    if (!MarkerSeen(state, drawn, index)) continue;
    const MoonPlacement& moon = state.placements.earth[static_cast<std::size_t>(index)];
    const int x = static_cast<int>(*platform::RoundCoordinate(moon.at.x));
    const int y = static_cast<int>(*platform::RoundCoordinate(moon.at.y));
    const int r = std::max(0, AsIndex(moon.radius));
    const std::string& name = state.catalogue[static_cast<std::size_t>(index)].name;
    MoonLabel& label = labels[static_cast<std::size_t>(index)];
    for (const std::string& text : {name, name.substr(0, kShortLabelLetters)}) {
      const std::optional<platform::PixelBox> ink = platform::TextInk(text);
      if (!ink || label.shown) continue;
      for (const auto& [cellX, cellY] : LabelSpots(x, y, r, *ink)) {
        const platform::PixelBox at = Shifted(*ink, cellX, cellY);
        if (!fits(at)) continue;
        label = MoonLabel{true, text, cellX, cellY, at};
        break;
      }
    }
  }
  return labels;
}

std::vector<int> MoonsOutsideField(const ProgramState& state) {
  std::vector<int> outside;
  if (!IsDrawnField(state.choices.fieldArcmin)) return outside;
  auto copy = std::make_unique<ProgramState>(state);
  const float viewScale = ViewScale(*copy);
  PlaceMoons(*copy, viewScale);
  const EarthViewFrame frame = EarthFrameOf(*copy);
  const double radiusPx = FieldRadiusPx(*copy, viewScale);
  for (int i = 1; i <= satelliteCount; ++i) {
    const ScreenPoint at = copy->placements.earth[static_cast<std::size_t>(i)].at;
    if (std::hypot(at.x - frame.cx, at.y - frame.cy) > radiusPx) outside.push_back(i);
  }
  return outside;
}

std::string OutsideFieldText(const ProgramState& state) {
  if (!IsDrawnField(state.choices.fieldArcmin)) return "";
  const std::string field = FieldArcminText(state.choices.fieldArcmin) + "' field";
  const std::vector<int> outside = MoonsOutsideField(state);
  if (outside.empty()) return "Every moon inside the " + field;
  std::string text = "Outside the " + field + ": ";
  for (std::size_t k = 0; k < outside.size(); ++k) {
    text += (k == 0 ? "" : ", ") + state.catalogue[static_cast<std::size_t>(outside[k])].name;
  }
  return text;
}

void DrawEyepieceAids(const ProgramState& state, platform::Screen& screen, float viewScale) {
  if (!EyepieceAidsShown(state.choices)) return;
  platform::Surface& surface = screen.Pixels();
  // The labels are placed first, against the view as it stands.
  const MoonLabels labels =
      state.choices.labels == Labels::On ? PlaceLabels(state, viewScale) : MoonLabels{};
  auto alone = std::make_unique<platform::Surface>();
  if (IsDrawnField(state.choices.fieldArcmin)) DrawField(state, *alone, viewScale);
  DrawScale(state, *alone, viewScale);
  CopyOntoBlack(*alone, surface);
  for (const MoonLabel& label : labels) {
    if (label.shown) platform::DrawPixelText(surface, label.x, label.y, label.text, kLabelColour);
  }
}

void BlankEarthView(platform::Screen& screen) {
  for (int y = kEarthViewInside.top; y <= kEarthViewInside.bottom; ++y) {
    screen.Pixels().SetSpan(kEarthViewInside.left, kEarthViewInside.right, y, 0);
  }
}

}  // namespace talven
