// The precise model's placement: each moon at its true place, in
// kilometres from Saturn's centre on the sky and in the equatorial plane,
// with what the globe does to it (behind it, in front of it, in its shadow,
// casting a shadow on it), and its true orbit for its current elements.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "display/colours.h"
#include "display/moon_placement.h"
#include "display/view_geometry.h"
#include "ephemeris/sky_model.h"

namespace talven {

namespace {

// Steps of mean longitude along an orbit drawn in the Earth view.
constexpr int kOrbitStepDeg = 2;
constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;
// Points of an orbit drawn in the polar view: the orbits that fit the box
// are at most about 120 pixels across, where a chord of 4 degrees stays
// within a tenth of a pixel of the curve.
constexpr int kPolarOrbitPoints = 90;
constexpr double kPolarOrbitStepRad = 2 * 3.14159265358979323846 / kPolarOrbitPoints;

// A point of the ring frame (km) on the screen, rounded down in pixels
// along the minor axis as the compact model rounds its offsets.
ScreenPoint OnScreen(const DisplayProfile& profile, double s, const ViewTurn& turn, double majorKm, double minorKm) {
  return ScreenPoint{turn.X(static_cast<float>(turn.cx + majorKm * s)),
                     turn.Y(static_cast<float>(std::floor(minorKm * s / profile.pixelAspect) + turn.cy))};
}

// Where the compact model shows a marker, the precise one does too: the
// inner moons while above the polar box, Iapetus while inside the view.
bool MarkerShown(const DisplayProfile& profile, int index, const ScreenPoint& at) {
  if (index < satelliteCount) return at.y < profile.yMax / 2.0;
  return !(at.x > profile.xMax || at.x < 0 || at.y > profile.yMax / 2.0 || at.y < 0);
}

// The moon's true apparent orbit as a line through points a few degrees of
// mean longitude apart, under the compact model's rule for when it is
// drawn: an inner moon's while its half-height stays within half the view's
// height. False, and no line, when it does not.
bool TraceOnTheSky(const ProgramState& state, const TrueOrbitPoints& orbits, double s, const ViewTurn& turn,
                   int index, OrbitPolyline& line) {
  const DisplayProfile& profile = state.profile;
  const double startRad = state.trueOrbits.moons[static_cast<std::size_t>(index)].meanLongitudeRad;
  constexpr int kPoints = 360 / kOrbitStepDeg + 1;
  for (int k = 0; k < kPoints; ++k) {
    const double longitudeRad = startRad + static_cast<double>(k) * kOrbitStepDeg * kRadPerDeg;
    const RingFramePoint p = orbits.OnSky(index, longitudeRad);
    // One point beyond the half-height an inner orbit may have is enough
    // to leave it out.
    if (index < satelliteCount && std::fabs(p.minorKm * s / profile.pixelAspect) >= profile.yMax / 4.0) {
      line.count = 0;
      return false;
    }
    line.points[static_cast<std::size_t>(k)] = OnScreen(profile, s, turn, p.majorKm, p.minorKm);
  }
  line.count = kPoints;
  return true;
}

// A moon behind the globe has no marker; one in front of it is drawn after
// the globe's repaint; one in Saturn's shadow is dark grey.
void PlaceOnTheSky(ProgramState& state, const TrueOrbitPoints& orbits, double s) {
  const DisplayProfile& profile = state.profile;
  const ViewTurn turn = EarthFrameOf(state).turn;
  const bool orbitsShown = AsIndex(state.view.orbitsShown) == 1;
  for (int i = 1; i <= satelliteCount; ++i) {
    const SatelliteRecord& moon = state.catalogue[i];
    MoonPlacement& placed = state.placements.earth[i];
    ClearPlacement(placed);
    placed.at = OnScreen(profile, s, turn, moon.ringMajorKm, moon.ringMinorKm);
    placed.radius = moon.markerRadius;
    placed.colour = AsIndex(moon.eclipsed) == 1 ? kDarkGrey : static_cast<float>(AsIndex(moon.markerColour));
    const bool shown = MarkerShown(profile, i, placed.at);
    if (AsIndex(moon.transiting) == 1) {
      placed.marker = MarkerDrawn::OverGlobe;
    } else if (shown && AsIndex(moon.occulted) == 0 && AsIndex(moon.transiting) == 0) {
      placed.marker = MarkerDrawn::WithOrbit;
    }
    // The blink, as in the compact model, wherever the moon stands above the
    // polar box, unless the globe hides it.
    placed.blinks = placed.at.y < profile.yMax / 2.0 && AsIndex(moon.occulted) == 0;
    if (AsIndex(moon.shadowOnGlobe) == 1) {
      placed.shadowShown = true;
      placed.shadow = OnScreen(profile, s, turn, moon.shadowMajorKm, moon.shadowMinorKm);
    }
    // Iapetus's orbit, as in the compact model, only while its marker is in
    // the view.
    if (orbitsShown && (i < satelliteCount || shown) &&
        TraceOnTheSky(state, orbits, s, turn, i, placed.orbitLine)) {
      placed.orbit = OrbitDrawn::Polyline;
    }
  }
}

// From above the pole: the true place in the equatorial plane, across as on
// the rings' major axis in the Earth view and toward the Earth downward, and
// the true orbit seen the same way instead of the compact model's circle:
// Titan's and Hyperion's eccentric orbits, Iapetus's tilted one.
void PlaceFromAboveThePole(ProgramState& state, const TrueOrbitPoints& orbits, double s) {
  const DisplayProfile& profile = state.profile;
  const ScreenPoint centre = PolarCentre(profile);
  const float px = centre.x;
  const float py = centre.y;
  const auto onScreen = [&](double majorKm, double towardEarthKm) {
    return ScreenPoint{static_cast<float>(px + majorKm * s),
                       static_cast<float>(std::floor(towardEarthKm * s / profile.pixelAspect) + py)};
  };
  const int innermostShown = std::min(AsIndex(state.view.zoomLevel), satelliteCount);
  for (int i = 1; i <= satelliteCount; ++i) {
    const SatelliteRecord& moon = state.catalogue[i];
    MoonPlacement& placed = state.placements.polar[i];
    ClearPlacement(placed);
    if (i > innermostShown) continue;
    const double startRad = state.trueOrbits.moons[static_cast<std::size_t>(i)].meanLongitudeRad;
    OrbitPolyline& line = placed.orbitLine;
    for (int k = 0; k <= kPolarOrbitPoints; ++k) {
      const PolarFramePoint p = orbits.FromAbovePole(i, startRad + k * kPolarOrbitStepRad);
      line.points[static_cast<std::size_t>(k)] = onScreen(p.majorKm, p.towardEarthKm);
    }
    line.count = kPolarOrbitPoints + 1;
    placed.orbit = OrbitDrawn::Polyline;
    placed.at = onScreen(moon.ringMajorKm, moon.towardEarthKm);
    placed.radius = moon.markerRadius;
    placed.colour = static_cast<float>(AsIndex(moon.markerColour));
    placed.marker = MarkerDrawn::WithOrbit;
    placed.blinks = static_cast<float>(i) <= state.view.zoomLevel;
  }
}

}  // namespace

void PlacePreciseMoons(ProgramState& state, float viewScale) {
  const TrueOrbitPoints orbits(state.trueOrbits);
  PlaceOnTheSky(state, orbits, viewScale);
  PlaceFromAboveThePole(state, orbits, viewScale);
}

}  // namespace talven
