// The TASS 1.7 theory of Saturn's eight classical moons (A. Vienne and
// L. Duriez, A&A 297, 588, 1995, and A&A 324, 366, 1997, for Hyperion), as
// IMCCE distributes it: series in the mean elements, turned into
// Saturn-centred positions and velocities.
//
// The work of one moment is in two steps, so that consecutive moments can
// share the first: the sines and cosines of every frequency's argument
// (Phases), then the series and the elements to positions (MoonStates).
#pragma once

#include <array>

#include "ephemeris/precise/precise_ephemeris.h"
#include "tass17_tables.h"  // generated: the sizes of the tables

// The series' two hot loops (the sines and cosines, and the recurrence of
// consecutive moments) are built on x86-64 for AVX2 and for the base
// processor, the one to run chosen at load time; elsewhere (the page's
// WebAssembly has one target) they are built once, and so they are under
// ThreadSanitizer, whose runtime is not yet set up when the load-time
// choice is made.
#if defined(__x86_64__) && !defined(TALVEN_TSAN)
#define TALVEN_TASS_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define TALVEN_TASS_LOOP
#endif

namespace talven::tass17 {

// Cosines and sines of each distinct frequency's argument at one moment,
// frequency * t + multipliers . librations; the first freeFrequencyCount
// have no libration in them.
struct Phases {
  alignas(64) std::array<double, frequencyCount> cosine;
  alignas(64) std::array<double, frequencyCount> sine;
};

// The two time arguments of the series for a moment in TDB: Julian years
// from JD 2444240.0 for all moons but Hyperion, days from JD 2451545.0 for
// Hyperion.
struct TimeArguments {
  double years = 0;
  double days = 0;
};
TimeArguments TimeArgumentsAt(double julianDateTdb);

// The long-period librations of the mean longitudes, DL1..DL8 (DL7 = 0),
// from the phases of the free frequencies.
std::array<double, 8> Librations(const Phases& phases);

// The phases at one moment, every argument computed afresh.
void ComputePhases(double julianDateTdb, Phases& phases);

struct MoonElements {
  double meanMotionRadPerDay = 0;
  double semiMajorAxisAU = 0;
  double meanLongitudeRad = 0;
  double k = 0, h = 0;  // e cos(perihelion longitude), e sin(...)
  double q = 0, p = 0;  // sin(I/2) cos(node), sin(I/2) sin(node)
};

struct MoonState {
  MoonElements elements;
  // Saturn-centred, mean ecliptic and equinox of J2000, AU and AU/day.
  Vector3 positionAU{};
  Vector3 velocityAUPerDay{};
};

// Every moon's elements, position and velocity from the phases of that
// moment.
std::array<MoonState, 8> MoonStates(double julianDateTdb, const Phases& phases);

// The sums of a moon's four series: n's cosines, lambda's sines, z's and
// zeta's cosines and sines.
struct SeriesSums {
  double n = 0, lambda = 0, k = 0, h = 0, q = 0, p = 0;
};
std::array<MoonState, 8> MoonStatesFromSums(double julianDateTdb, const std::array<SeriesSums, 8>& sums);

// The position (J2000 ecliptic, AU) on the orbit of the given elements at
// another mean longitude.
Vector3 OrbitPointAU(const MoonElements& elements, double meanLongitudeRad);

// From the J2000 ecliptic to the J2000 mean equator (obliquityJ2000Arcsec),
// the ecliptic the theory's equator angles are given on.
Vector3 EclipticToEquator(const Vector3& v);

// cos and sin of n angles, vectorised where the processor allows.
void SinCosArray(const double* angles, double* cosines, double* sines, int n);

}  // namespace talven::tass17
