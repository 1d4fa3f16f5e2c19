// Two moons against each other at one moment: how far apart the Earth sees
// their discs (an occultation: the nearer hides the farther), how far the
// farther one from the Sun stands from the other's shadow (an eclipse: the
// umbra and the penumbra of the Sun's disc), and what either takes of the
// hidden or darkened moon's light.
//
// Given: the precise model's records of one moment (PreciseEphemeris), each
// moon where its own light left it for the Earth (positionKm, light time of
// its own distance), Saturn-centred, J2000 equator, km.
// Returned: distances on the plane of the sky (occultation) or across the
// sunlight (eclipse) in km at the hidden or darkened moon, with the radii
// to compare them with.
// Notes: light time to first order in 1/c, as the model's own tests take it
// (precise_geometry.cpp); the discs are spheres of the moons' mean radii
// (preciseMoonRadiusKm), seen as uniform discs as bright as the model's
// magnitudes (ephemeris/precise/magnitudes.h).
#pragma once

#include <array>

#include "ephemeris/precise/vectors.h"
#include "model/precise_results.h"

namespace talven {

// One moment of the moons as the mutual events read it: each moon's place
// with the shifts of light time, its velocity, the directions of the Earth
// and the Sun, and the observer's offset from the Earth's centre.
struct MutualMoment {
  double julianDateUt = 0;
  Vector3 earthToSaturn{};  // unit
  Vector3 sunToSaturn{};    // unit
  Vector3 pole{};           // unit
  double earthSaturnKm = 0;
  // From the Sun to Saturn, km; 0 in a made-up sky without it (its
  // sunlight then parallel to sunToSaturn).
  double sunSaturnKm = 0;
  double sunRadiusRad = 0;  // the Sun's disc as Saturn sees it
  Vector3 saturnVelocityKmPerDay{};
  // From the Earth's centre to the observer, J2000 equator, km (SitePlace;
  // zero for the Earth's centre).
  Vector3 observerKm{};
  std::array<Vector3, preciseMoonCount> positionKm{};
  std::array<Vector3, preciseMoonCount> velocityKmPerDay{};
  std::array<Vector3, preciseMoonCount> seenShiftKm{};
  std::array<Vector3, preciseMoonCount> eclipseShiftKm{};
  std::array<Vector3, preciseMoonCount> shadowShiftKm{};
  // Each moon's visual magnitude as the model gives it (infinite in
  // Saturn's umbra).
  std::array<double, preciseMoonCount> magnitude{};
};

// With the observer's place from the Earth's centre (SitePlace): the
// site's parallax moves a mutual occultation's contacts by the site's
// offset times the two moons' difference of distance over Saturn's: a
// tenth of a second for the inner moons, seconds for Iapetus; an eclipse
// does not depend on it.
MutualMoment TakeMutualMoment(const PreciseEphemeris& e, const Vector3& observerKm = {});

// Between two moments a few minutes apart: each place by the cubic that
// matches place and velocity at both ends, the slowly turning directions
// and the small shifts straight.
MutualMoment MutualBetween(const MutualMoment& a, const MutualMoment& b, double julianDateUt);

// A pair's occultation geometry: `front` the moon nearer the observer.
// Distances and radii are angles times the back moon's distance.
struct PairOccultation {
  int front = 0;
  int back = 1;
  double separationKm = 0;
  double frontRadiusKm = 0;
  double backRadiusKm = 0;
};
PairOccultation OccultationOf(const MutualMoment& m, int a, int b);

// A pair's eclipse geometry: the target is the moon farther from the Sun.
// Across the sunlight, at the target: its centre's distance from the line
// from the Sun through the caster, the caster's distance ahead of it along
// the light, the edges of the umbra (negative past its tip: the antumbra)
// and of the penumbra there.
struct PairEclipse {
  int caster = 0;
  int target = 1;
  double separationKm = 0;
  double behindKm = 0;
  double umbraRadiusKm = 0;
  double penumbraRadiusKm = 0;
  double targetRadiusKm = 0;
  double casterRadiusKm = 0;
  double sunRadiusRad = 0;
};
PairEclipse EclipseOf(const MutualMoment& m, int a, int b);

// The area two circles of radii r1, r2 with centres d apart share.
double CircleOverlapArea(double r1, double r2, double d);

// The share of the back moon's disc the front one covers.
double CoveredShare(const PairOccultation& g);
// The share of the target's sunlight the caster takes, over the target's
// disc (a uniform disc; each point loses the part of the Sun's disc that
// the caster's hides from it).
double EclipsedShare(const PairEclipse& g);

enum class MutualType { Partial, Annular, Total, Penumbral };
// "partial", "annular", "total", "penumbral".
const char* MutualTypeName(MutualType type);
// Occultation: total when the front disc covers the back one, annular when
// it lies wholly inside it. Eclipse: total when the target's disc lies
// wholly in the umbra, annular wholly in the antumbra (the Sun a ring from
// every point of it), penumbral when no part of it reaches either.
MutualType OccultationType(const PairOccultation& g);
MutualType EclipseType(const PairEclipse& g);

// The fall in magnitudes of the two moons' light together when the target
// (of magnitude targetMagnitude) loses `lostShare` of its own: both in the
// photometer's diaphragm, each as bright as the model's magnitude says, the
// light lost spread evenly over the disc (a uniform disc).
double CombinedMagnitudeDrop(double targetMagnitude, double otherMagnitude, double lostShare);

}  // namespace talven
