// What the observer at the eyepiece asks of the Earth view beyond the
// moons' markers, each off unless chosen: each moon's name beside it, the
// true field of the eyepiece about Saturn, and a scale in arcseconds with
// either. Drawn over the Earth view, inside its frame; with all of them off
// not one pixel of the screen changes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/program_state.h"
#include "platform/pixel_text.h"
#include "platform/screen.h"

namespace talven {

// Colours of the aids: none of the design's, so that a label is never taken
// for a marker nor the field's circle for an orbit.
inline constexpr int kLabelColour = 14;
inline constexpr int kFieldColour = 3;
inline constexpr int kScaleColour = 11;

// Whether any of the aids is on: labels, a field (which brings the scale).
bool EyepieceAidsShown(const DisplayChoices& choices);

// Pixels per arcsecond in the Earth view at the scale given (pixels per
// km): Saturn's equatorial diameter in pixels against its angular size, the
// one the data page gives.
double PixelsPerArcsec(const ProgramState& state, float viewScale);

// Where labels, the scale and the field's figure may stand: inside the
// Earth view's frame and clear of the compass words over it.
platform::PixelBox AidsRegion();

struct MoonLabel {
  bool shown = false;
  std::string text;    // the name, or its first two letters where the name has no room
  int x = 0;           // the first glyph cell's top left corner
  int y = 0;
  platform::PixelBox ink;  // the pixels its glyphs set
};

// Indexed as the catalogue.
using MoonLabels = std::array<MoonLabel, satelliteCount + 1>;

// The labels for the moons as state.placements places them (PlaceMoons
// first), at the scale given. A greedy placement, brightest moon first:
// the whole name at the first of eight spots around the marker (right,
// left, above, below, then the corners) where its glyphs, with a pixel
// around them, lie inside AidsRegion and touch no earlier label and no
// pixel of the Earth view drawn without orbits (globe, rings, markers,
// shadows) nor the scale; else its first two letters the same way; else
// none. A moon the globe hides (behind it, its marker repainted, or in its
// shadow) is not labelled.
MoonLabels PlaceLabels(const ProgramState& state, float viewScale);

// The scale's bar: a round number of arcseconds (10", 30", 1', 2' or 5', the
// longest whose bar fits 150 pixels; 10" when none does, which no zoom of
// this screen comes near), its length in pixels rounded, and its figure.
struct ScaleBar {
  int arcsec = 0;
  int lengthPx = 0;  // from the centre of one end's tick to the other's
  std::string text;  // 30" or 2'
};
ScaleBar ScaleBarFor(double pixelsPerArcsec);

// The field's circle about Saturn's centre: half the field in arcseconds
// times the pixels per arcsecond.
double FieldRadiusPx(const ProgramState& state, float viewScale);

// The moons whose centre stands outside the eyepiece's field centred on
// Saturn, as the Earth view at the state's zoom places them (catalogue
// indices, in order); empty without a field. Works on a copy: the state's
// placements are not touched.
std::vector<int> MoonsOutsideField(const ProgramState& state);

// One line for the observer: "Outside the 65.0' field: Titan, Iapetus",
// "Every moon inside the 65.0' field", or "" without a field.
std::string OutsideFieldText(const ProgramState& state);

// The aids that are on, over the Earth view just drawn: the field's circle
// on the view's black pixels only and cut at its frame, the scale and the
// field's figure in the lower corners, then the labels.
void DrawEyepieceAids(const ProgramState& state, platform::Screen& screen, float viewScale);

// The inside of the Earth view's frame painted black: with an aid on, a
// drawing over the screen starts from it, so that no label is left where
// its moon stood a minute before.
void BlankEarthView(platform::Screen& screen);

}  // namespace talven
