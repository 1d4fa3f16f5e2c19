// Where a view shows each moon: the marker, the orbit drawn before it and
// the shadow it casts on the globe, in pixels. The placement of the model
// that computed the sky fills these (display/moon_placement.h, PlaceMoons); the views'
// drawing routines and the blink read nothing else of the moons' places.
#pragma once

#include <array>

namespace talven {

struct ScreenPoint {
  float x = 0;
  float y = 0;
};

// When a view draws a moon's marker: not at all; in the moon's turn among
// the orbits, which in the Earth view comes before the globe's half in front
// of the rings' far side is repainted (hiding a marker behind the planet);
// or after that repaint, in front of the globe.
enum class MarkerDrawn { No, WithOrbit, OverGlobe };

// The moon's orbit, drawn in dark grey just before its marker: none, an
// ellipse about a centre, or a line through points.
enum class OrbitDrawn { No, Ellipse, Polyline };

// The most points an orbit's line has: 181 for a whole turn in steps of 2
// degrees, and one more for the compact model's Iapetus, whose line starts
// with its first point alone.
inline constexpr int kMaxOrbitPoints = 182;

struct OrbitPolyline {
  int count = 0;
  std::array<ScreenPoint, kMaxOrbitPoints> points{};
};

struct MoonPlacement {
  ScreenPoint at;  // the marker's centre
  float radius = 0;
  float colour = 0;
  MarkerDrawn marker = MarkerDrawn::No;
  // Whether the identified moon's blink draws its marker at `at` in this
  // view; not always where the marker itself is drawn (see the placements).
  bool blinks = false;
  OrbitDrawn orbit = OrbitDrawn::No;
  ScreenPoint orbitCentre;  // OrbitDrawn::Ellipse: centre, radius and aspect
  float orbitRadius = 0;
  float orbitAspect = 1;
  OrbitPolyline orbitLine;  // OrbitDrawn::Polyline
  // A black dot of the marker's radius where the moon's shadow falls on the
  // globe, drawn after the globe's repaint and before the moons over it.
  bool shadowShown = false;
  ScreenPoint shadow;
  // Only the dot's pixels that fall on the globe's disc are drawn: the
  // shadow of a moon whose shadow's centre is off the globe.
  bool shadowOnlyOnGlobe = false;
};

}  // namespace talven
