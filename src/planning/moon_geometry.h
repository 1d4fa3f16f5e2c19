// A moon's geometry at one moment for the event search: the globe's
// clearances of its centre and of its disc, and its offset along the
// rings; from the precise model at the scan's moments, and from a cubic
// between two of them for the refinements.
#pragma once

#include <array>
#include <optional>

#include "ephemeris/precise/globe.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "ephemeris/precise/vectors.h"
#include "planning/event_kinds.h"

namespace talven {

// What decides the events of one moon at one moment: the globe's
// clearances, whose signs are the model's flags, the offset along the
// rings' major axis on the sky (RingFrame), east positive, in equatorial
// radii, and the edges the query times: the centre's against Saturn's
// shadow (the sharp one or the penumbra's), and the disc's least and
// greatest clearance for each of the globe's tests (EventTest::Earth,
// Sun and Shadow).
struct MoonGeometry : GlobeClearance {
  double ringEastRadii = 0;
  double eclipseEdgeRadii = 0;
  std::array<DiscClearance, 3> discs{};
  // Whether the disc's clearances were measured or stand in for the
  // centre's, far from the edge.
  std::array<bool, 3> discMeasured{};
};

// What the measure of one moon at one moment is made from.
struct MoonSituation {
  MoonPoints points;
  GlobeView globe;
  Vector3 ringMajorAxis{};
  double sunRadiusRad = 0;
};

// How much a measure works out: the centre's clearances alone, the discs'
// where the centre is near enough to an edge for them to matter (the scan),
// or the discs' always (refining a disc's contact).
enum class Detail { Centre, NearDiscs, Discs };

// The settings of a query's measures.
struct Timing {
  // Whether the discs' contacts are searched for, and the shadows' edges
  // taken at the penumbra's outer edge rather than sharp.
  bool discs = false;
  bool penumbra = false;
};

// With Detail::Discs and a test, only that test's disc is measured (a
// contact's refining needs no other).
MoonGeometry MeasureMoon(const MoonSituation& s, int moon, const Timing& timing, Detail detail,
                         std::optional<EventTest> only = std::nullopt);

// One scan moment: what the geometry of every moon needs, with the moons'
// velocities for interpolating between moments.
struct ScanMoment {
  double julianDateUt = 0;
  Vector3 earthToSaturn{};
  Vector3 sunToSaturn{};
  Vector3 pole{};
  Vector3 ringMajorAxis{};
  double sunRadiusRad = 0;
  // The Earth's and the Sun's distances from Saturn, km, from which the
  // lines of sight and the sunlight diverge (0 in a made-up sky: parallel).
  double earthDistanceKm = 0;
  double sunDistanceKm = 0;
  std::array<Vector3, preciseMoonCount> positionKm{};
  std::array<Vector3, preciseMoonCount> velocityKmPerDay{};
  // The light-time shifts of the tests from positionKm (PreciseMoon).
  std::array<Vector3, preciseMoonCount> seenShiftKm{};
  std::array<Vector3, preciseMoonCount> eclipseShiftKm{};
  std::array<Vector3, preciseMoonCount> shadowShiftKm{};
};

ScanMoment TakeMoment(const PreciseEphemeris& e);

// A moon at a scan moment, with that moment's globe.
MoonSituation AtMoment(const ScanMoment& m, const GlobeView& globe, int moon);

// A moon between two scan moments: its position by the cubic that matches
// position and velocity at both ends (Hermite interpolation; over a few
// minutes it is exact to well under a kilometre), the slowly turning
// directions and the small light-time shifts (a few hundred km at most) by
// straight interpolation.
MoonSituation Between(const ScanMoment& a, const ScanMoment& b, int moon, double julianDateUt);

}  // namespace talven
