/*
 * Derives the screen geometry of both views from the display profile, keeping no state. Saturn
 * sits a quarter of the way down the screen in the Earth view and three quarters down in the polar
 * one, so half height parts them. The Earth view's turn is settled before its ring tilt, whose
 * sign depends on it.
 */
#include "display/view_geometry.h"

#include <cmath>
#include <limits>

namespace talven {

namespace {

ViewTurn TurnOf(Orientation orientation, float cx, float cy) {
  switch (orientation) {
    case Orientation::Mirrored:
      return {false, true, cx, cy};
    case Orientation::Direct:
      return {true, true, cx, cy};
    case Orientation::Inverted:
      break;
  }
  return {false, false, cx, cy};
}

}  // namespace

EarthViewFrame EarthFrameOf(const ProgramState& state) {
  const DisplayProfile& profile = state.profile;
  EarthViewFrame frame;
  frame.cx = static_cast<float>(profile.xMax / 2.0);
  frame.cy = static_cast<float>(profile.yMax / 4.0);
  frame.turn = TurnOf(state.choices.orientation, frame.cx, frame.cy);
  const float tilt = state.ephemeris.ringTiltEarthDeg;
  // With a tilt of 20 degrees, Mirrored and Direct give -20, so the sine is negative, the lower
  // half is repainted and ringAspect still comes out positive.
  frame.shownTilt = frame.turn.acrossY ? -tilt : tilt;
  const float aspect =
      static_cast<float>(std::sin(static_cast<double>(frame.shownTilt) * degToRad) / profile.pixelAspect);
  frame.lowerHalfRepainted = aspect < 0;
  frame.ringAspect = aspect < 0 ? -aspect : aspect;
  return frame;
}

ScreenPoint PolarCentre(const DisplayProfile& profile) {
  return {static_cast<float>(std::floor(profile.xMax / 2.0)), static_cast<float>(3.0 * profile.yMax / 4.0)};
}

platform::ClipRect PolarBox(const DisplayProfile& profile) {
  return {5.0 * profile.xMax / 16.0, profile.yMax / 2.0, 11.0 * profile.xMax / 16.0, profile.yMax - 1.0};
}

platform::ClipRect AboveThePolarBox(const DisplayProfile& profile) {
  constexpr double kEndless = std::numeric_limits<double>::infinity();
  return {-kEndless, -kEndless, kEndless, profile.yMax / 2.0};
}

}  // namespace talven
