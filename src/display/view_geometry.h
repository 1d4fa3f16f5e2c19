// Where the two views lie on the screen and how the Earth view is turned:
// what the moons' placements and the views' drawing routines share.
#pragma once

#include "model/program_state.h"
#include "platform/surface.h"

namespace talven {

// How the Earth view is turned from the inverting telescope's: a star
// diagonal mirrors it top to bottom, the eye sees it turned half a turn.
// Points are placed as the inverting view places them and then turned about
// the view's centre, so that a mirrored marker is the exact mirror image.
struct ViewTurn {
  bool acrossX = false;  // left and right swapped
  bool acrossY = false;  // top and bottom swapped
  float cx = 0;
  float cy = 0;

  float X(float x) const { return acrossX ? static_cast<float>(2.0 * cx - x) : x; }
  float Y(float y) const { return acrossY ? static_cast<float>(2.0 * cy - y) : y; }
};

struct EarthViewFrame {
  float cx = 0;  // Saturn's centre
  float cy = 0;
  ViewTurn turn;
  // The ring tilt as it looks on the screen: a view turned top to bottom
  // shows the rings' near side where the tilt of the other sign would put
  // it, so the rings and the globe's repaint follow this one.
  float shownTilt = 0;
  float ringAspect = 0;  // the rings' ellipses: vertical over horizontal semi-axis, never negative
  // Whether the repainted half of the globe (the one in front of the rings'
  // far side) is the lower one: when the north face is turned to the Earth
  // as the screen shows it.
  bool lowerHalfRepainted = false;
};

EarthViewFrame EarthFrameOf(const ProgramState& state);

// Saturn's centre in the polar view.
ScreenPoint PolarCentre(const DisplayProfile& profile);

// The inside of the polar box's frame, the clip of everything the polar
// view and the blink draw of the moons: a marker or a stretch of orbit that
// does not lie wholly inside is not drawn. The compact model's circles
// always fit; a precise moon on an eccentric orbit (Hyperion near its
// farthest, at the zoom level of its own orbit) may stand beyond the box.
platform::ClipRect PolarBox(const DisplayProfile& profile);

// Above the polar box's upper edge, across the whole screen: the clip of
// the Earth view's orbit lines, no segment of which reaches into the box.
platform::ClipRect AboveThePolarBox(const DisplayProfile& profile);

}  // namespace talven
