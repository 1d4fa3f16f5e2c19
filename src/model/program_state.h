// The program's records: display profile, constants and orbital elements,
// the catalogue of the eight moons, the view settings, the observation clock,
// the ephemeris and the main loop's own fields. They live in one
// ProgramState for the whole run, passed by reference; nothing is global.
//
// Numbers are single precision unless marked double, whole-number quantities
// (rows, colours, counts, flags, calendar fields) included. Expressions are
// evaluated in double and stored into the field's type; later steps read the
// stored value.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "model/clock.h"
#include "model/compact_ephemeris.h"
#include "model/view_placements.h"
#include "model/precise_results.h"

namespace talven {

// Base of the configuration file's name.
inline constexpr std::string_view programName = "TALVEN1";

// pi rounded to single precision.
inline constexpr float pi = 3.14159274f;
// Degrees to radians: pi / 180 stored in single precision (0.0174532924).
inline constexpr float degToRad = static_cast<float>(static_cast<double>(pi) / 180.0);

// Orbital elements of the Earth and Saturn at epochJulianDate; ecliptic
// angles in degrees, distances in astronomical units, rates in degrees a day.
inline constexpr float saturnDailyMotionDeg = 0.0334597416f;
inline constexpr float earthDailyMotionDeg = 0.985607922f;
inline constexpr float saturnEccentricity = 0.0556154996f;
inline constexpr float earthEccentricity = 0.0167180002f;
inline constexpr float earthSemiMajorAxisAU = 1.0f;
inline constexpr float saturnSemiMajorAxisAU = 9.55474663f;
// Obliquity of the ecliptic, held constant.
inline constexpr float obliquityDeg = 23.4392796f;
// 0 h on 31 December 1979, the epoch of the elements.
inline constexpr double epochJulianDate = 2444238.5;
inline constexpr float saturnEpochLongitudeDeg = 165.322235f;
inline constexpr float saturnPerihelionLongitudeDeg = 92.6653976f;
inline constexpr float earthEpochLongitudeDeg = 98.8335419f;
inline constexpr float earthPerihelionLongitudeDeg = 102.596405f;

// Saturn's equatorial radius and the edges of rings B and A.
inline constexpr float saturnRadiusKm = 60330.0f;
inline constexpr float ringBInnerKm = 92000.0f;
inline constexpr float ringBOuterKm = 117500.0f;
inline constexpr float ringAInnerKm = 122500.0f;
inline constexpr float ringAOuterKm = 136500.0f;

// Moons in the catalogue; also the largest zoom level.
inline constexpr int satelliteCount = 8;

// The one screen layout: 640 x 480 pixels with a 30 x 80 text grid.
struct DisplayProfile {
  float xMax = 0;         // largest pixel x
  float yMax = 0;         // largest pixel y; yMax / 2 parts the Earth view from the polar view
  float pixelAspect = 0;  // vertical distances and ellipse aspects are divided by it
  float statusRow = 0;    // text row of the LT line; moon k is listed on statusRow + 4 + k
};

struct SatelliteRecord {
  std::string name;
  float orbitRadiusKm = 0;
  float magnitude = 0;
  float markerRadius = 0;  // pixels; 0 is the single centre pixel
  float markerColour = 0;
  double periodDays = 0;
  float epochLongitudeDeg = 0;
  float orbitLongitudeDeg = 0;      // at the observation moment, 0 up to 360
  // Where the precise model puts the moon, double, km from Saturn's centre:
  // on the sky turned by the pole's position angle, along the rings' major
  // axis (east at angle 0) and along the pole's projection (toward the
  // north pole); in the equatorial plane, toward the Earth. The classic
  // model places its moons by orbitLongitudeDeg and leaves these, and the
  // flags below, at 0.
  double ringMajorKm = 0;
  double ringMinorKm = 0;
  double towardEarthKm = 0;
  double shadowMajorKm = 0;  // where its shadow meets the globe, while shadowOnGlobe
  double shadowMinorKm = 0;
  // What the globe does to the moon, 0 or 1: hidden behind it, in front of
  // its disc, in its shadow, casting a shadow on its disc.
  float occulted = 0;
  float transiting = 0;
  float eclipsed = 0;
  float shadowOnGlobe = 0;
  // The moon's disc partly in front of the globe's, part of its shadow on
  // it, while the centre is off the edge (the precise model's
  // partlyTransiting and shadowPartlyOnGlobe).
  float partlyTransiting = 0;
  float shadowPartlyOnGlobe = 0;
  // The magnitude the screens show for the moment: the catalogue's
  // constant in the compact model, the precise model's of the moment there
  // (infinite while the moon is in the umbra).
  float skyMagnitude = 0;

  friend bool operator==(const SatelliteRecord&, const SatelliteRecord&) = default;
};

// Indexed 1 to satelliteCount, Mimas to Iapetus; entry 0 is never used.
using SatelliteCatalogue = std::array<SatelliteRecord, satelliteCount + 1>;

// A moon's osculating elements of the moment as the precise model's theory
// defines them, in Saturn's equator frame: semi-major axis, mean longitude,
// eccentricity vector k + i h and inclination vector q + i p.
struct OrbitElements {
  double semiMajorAxisKm = 0;
  double meanLongitudeRad = 0;
  double k = 0, h = 0, q = 0, p = 0;

  friend bool operator==(const OrbitElements&, const OrbitElements&) = default;
};

// The moons' true orbits as the precise model leaves them for the screens,
// and the frame they are seen in: the line of sight from the Earth to
// Saturn and Saturn's north pole (unit vectors, J2000 equator) and the
// pole's position angle. All zero while the compact model computed the sky:
// its orbits are circles of the catalogue's radii in the ring plane.
struct TrueOrbits {
  Vector3 earthToSaturn{};
  Vector3 pole{};
  double poleAngleDeg = 0;
  std::array<OrbitElements, satelliteCount + 1> moons{};  // 1 to satelliteCount, as the catalogue

  friend bool operator==(const TrueOrbits&, const TrueOrbits&) = default;
};

// Each moon as each view showed it in the last drawing of the observation
// screen, indexed as the catalogue; the blink draws over those places.
struct MoonPlacements {
  std::array<MoonPlacement, satelliteCount + 1> earth{};
  std::array<MoonPlacement, satelliteCount + 1> polar{};
};

struct ViewSettings {
  float zoomLevel = 0;  // 1 to satelliteCount: the polar view fits the orbits of moons 1 to zoomLevel
  float orbitsShown = 0;
  float orbitsShownAlt = 0;
  float blinkColour = 0;
  float blinkAltColour = 0;
  float identifiedSatellite = 0;  // 1 to 8
  float zoomChanged = 0;
};

// How the observer wants the sky shown; remembered between starts in the
// preferences file beside the configuration file.
enum class SkyModel { Classic, Precise };
// inverted: south up, east right (an inverting telescope); mirrored: north
// up, east right (a star diagonal); direct: north up, east left (the eye).
enum class Orientation { Inverted, Mirrored, Direct };
// What the backends show for the sixteen colour indices; the surface's
// indices are the same in both.
enum class Palette { Day, Night };
// Whether each moon's name stands beside its marker in the Earth view.
enum class Labels { Off, On };

struct DisplayChoices {
  SkyModel model = SkyModel::Classic;
  Orientation orientation = Orientation::Inverted;
  Palette palette = Palette::Day;
  Labels labels = Labels::Off;
  // The true field of the observer's eyepiece, arcminutes across, drawn
  // about Saturn in the Earth view; 0 for none.
  float fieldArcmin = 0;
};

// Fields of the main loop that outlive one pass.
struct MainLoopState {
  float userTimeActive = 0;
  float lastMinute = 0;
  float lastClockSecond = 0;
  float currentSecond = 0;
  float lastBlinkSecond = 0;
  std::string keyText;
};

struct ProgramState {
  std::string programNameText;
  DisplayProfile profile;
  SatelliteCatalogue catalogue;
  ViewSettings view;
  ObservationClock clock;
  // The sky of the moment: the ephemeris, the catalogue's places and flags
  // and the true orbits, all from one model, the one named here. Usually
  // the observer's choice, but no record ever depends on that choice: a
  // build without the precise model computes the compact sky whatever the
  // choice says.
  SaturnEphemeris ephemeris;
  SkyModel skyModel = SkyModel::Classic;
  TrueOrbits trueOrbits;
  DisplayChoices choices;
  MoonPlacements placements;
  MainLoopState loop;
};

// A single-precision whole number used as an index, a text position or a
// colour, rounded to the nearest integer.
inline int AsIndex(float value) { return static_cast<int>(std::lround(value)); }

// Program start, steps 1 to 3 without the screen: the name, the display
// profile, the catalogue and the view settings at their start values.
void FillProgramState(ProgramState& state);

}  // namespace talven
