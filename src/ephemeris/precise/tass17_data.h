// The TASS 1.7 series and constants (Vienne & Duriez, IMCCE) as tables,
// generated at build time from data/tass17.txt by tools/make_tass17_tables.
// Each distinct frequency of the series (its value, its time argument and
// its multipliers of the librations) appears once; a term keeps its
// amplitude split by its phase, A cos(phase) and A sin(phase), so that
//   A cos(phase + w) = amplitudeCos cos w - amplitudeSin sin w
//   A sin(phase + w) = amplitudeSin cos w + amplitudeCos sin w
// with w the argument of its frequency at the moment.
#pragma once

#include <array>

#include "tass17_tables.h"  // generated: the sizes of the tables

namespace talven::tass17 {

inline constexpr int moonCount = 8;
inline constexpr int elementCount = 4;
// The four series of a moon, in the file's order.
enum Element { elementN = 0, elementLambda = 1, elementZ = 2, elementZeta = 3 };
// Hyperion, the one moon with its own time argument and no libration.
inline constexpr int hyperion = 6;

struct MoonConstants {
  const char* name;
  double inverseMass;         // Saturn's mass / the moon's mass
  double meanMotionRadPerDay;  // n0
  double epochJulianDate;     // of the time argument, TDB
  double timeUnitDays;        // of the time argument
  double lambda0Rad;
  double lambdaRateRadPerUnit;
  double nConstant;  // added to the n series (Hyperion's; 0 for the others)
};

using Multipliers = std::array<int, moonCount>;

struct Frequency {
  double radPerUnit;   // per unit of its time argument
  int hyperionTime;    // 1: Hyperion's time argument, 0: the others'
  int multiplierSet;  // index into multipliers; 0 is none
};

struct Term {
  double amplitudeCos;
  double amplitudeSin;
  int frequency;
};

// A series' terms in terms: [begin, end), the long-period ones (group L)
// first, up to longEnd.
struct SeriesRange {
  int begin, longEnd, end;
};

// A long-period term of a moon's mean longitude: the librations DLj are
// their sums, and their frequencies are free of the librations.
struct Libration {
  int moon;
  double amplitudeCos;
  double amplitudeSin;
  int frequency;
};

extern const double gaussK;
extern const double saturnInverseMass;
extern const double equatorInclinationDeg;
extern const double equatorNodeDeg;
extern const MoonConstants moonConstants[moonCount];
extern const Multipliers multipliers[multiplierCount];
// The first freeFrequencyCount have no multipliers.
extern const Frequency frequencies[frequencyCount];
extern const Term terms[termCount];
extern const SeriesRange series[moonCount][elementCount];
extern const Libration librations[librationCount];

}  // namespace talven::tass17
