// Searches the precise model minute by minute for moments the screen tests
// name: Titan in front of the globe with its shadow on it, both well inside
// the disc and apart, and a moon hidden behind the globe on the half the
// view does not paint over after the markers, where a drawn marker would
// show (the best placed of the span, each); the first moon in Saturn's
// shadow clear of the globe, twenty minutes from either edge of the
// shadow. A moon in the ring plane is hidden only on the other half, so the
// hidden one is Iapetus, in a few years of each thirty.
// Prints each as "YYYY-MM-DD HH:MM" (UT) with the moon's offsets.
//
//   g++ -std=c++20 -O2 -Isrc tools/find_precise_moments.cpp build/libtalven_ephemeris.a
//       build/libtalven_platform.a -lpng -lz -lerfa -lnova -lm -o find_precise_moments
//   find_precise_moments [first Julian date, UT] [days] [step, minutes]
//
// The tests' moments: from 2024-01-01 (2460310.5) over 500 days, Rhea
// eclipsed 2024-10-12 05:51, Titan and its shadow 2025-04-13 16:17; from
// 2000-01-01 (2451544.5) over 11000 days in steps of 10 minutes, Iapetus
// hidden 2006-11-27 16:50.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ephemeris/precise/precise_ephemeris.h"

namespace {

void PrintMoment(const char* what, double julianDateUt, const talven::PreciseMoon& moon, int index) {
  // Julian date to the civil calendar (Meeus, Astronomical Algorithms 7).
  const double z = std::floor(julianDateUt + 0.5);
  const double f = julianDateUt + 0.5 - z;
  const double alpha = std::floor((z - 1867216.25) / 36524.25);
  const double a = z + 1 + alpha - std::floor(alpha / 4);
  const double b = a + 1524;
  const double c = std::floor((b - 122.1) / 365.25);
  const double d = std::floor(365.25 * c);
  const double e = std::floor((b - d) / 30.6001);
  const int day = static_cast<int>(b - d - std::floor(30.6001 * e));
  const int month = static_cast<int>(e < 14 ? e - 1 : e - 13);
  const int year = static_cast<int>(month > 2 ? c - 4716 : c - 4715);
  const int minutes = static_cast<int>(std::lround(f * 1440));
  std::printf("%-22s %04d-%02d-%02d %02d:%02d  %s east %.4f north %.4f toward %.4f\n", what, year, month, day,
              minutes / 60, minutes % 60, std::string(talven::PreciseMoonName(index)).c_str(), moon.eastRadii,
              moon.northRadii, moon.towardEarthRadii);
}

// How far inside the disc (polar semi-axis 0.9 of the equatorial one on the
// sky, near enough) a sky offset lies, in radii.
double Inside(double eastRadii, double northRadii) { return 1 - std::hypot(eastRadii, northRadii / 0.9); }

// Whether a sky offset lies on the half of the disc the rings' near side
// crosses, which the Earth view does not paint over after the markers, at
// least a third of a radius from the equator.
bool OnUncoveredHalf(const talven::PreciseEphemeris& sky, const talven::PreciseMoon& moon) {
  const double angleRad = sky.poleAngleDeg * 3.14159265358979323846 / 180;
  const double minor = moon.eastRadii * std::sin(angleRad) + moon.northRadii * std::cos(angleRad);
  return minor * sky.ringTiltEarthDeg > 0 && std::fabs(minor) > 0.33;
}

bool EclipsedAt(double julianDateUt, int index) {
  return talven::ComputePreciseEphemeris(julianDateUt).moons[static_cast<std::size_t>(index)].eclipsed;
}

}  // namespace

int main(int argc, char** argv) {
  const double start = argc > 1 ? std::atof(argv[1]) : 2460310.5;  // 2024-01-01 00:00 UT
  const double days = argc > 2 ? std::atof(argv[2]) : 500;
  const double step = argc > 3 ? std::max(1.0, std::atof(argv[3])) : 1;  // minutes
  constexpr double kMinute = 1.0 / 1440;
  double bestTransit = 0, bestTransitJd = 0;
  talven::PreciseMoon bestTitan;
  double bestHidden = 0, bestHiddenJd = 0;
  int bestHiddenIndex = 0;
  talven::PreciseMoon hidden;
  bool eclipsed = false;
  for (double minute = 0; minute < days * 1440; minute += step) {
    const double jd = start + minute * kMinute;
    const talven::PreciseEphemeris sky = talven::ComputePreciseEphemeris(jd);
    const talven::PreciseMoon& titan = sky.moons[5];
    if (titan.transiting && titan.shadowOnGlobe) {
      const double apart = std::hypot(titan.eastRadii - titan.shadowEastRadii, titan.northRadii - titan.shadowNorthRadii);
      const double score = std::min({Inside(titan.eastRadii, titan.northRadii),
                                     Inside(titan.shadowEastRadii, titan.shadowNorthRadii), apart / 2});
      if (score > bestTransit) {
        bestTransit = score;
        bestTransitJd = jd;
        bestTitan = titan;
      }
    }
    for (int i = 0; i < talven::preciseMoonCount; ++i) {
      const talven::PreciseMoon& moon = sky.moons[static_cast<std::size_t>(i)];
      if (moon.occulted && OnUncoveredHalf(sky, moon) && Inside(moon.eastRadii, moon.northRadii) > bestHidden) {
        bestHidden = Inside(moon.eastRadii, moon.northRadii);
        bestHiddenJd = jd;
        bestHiddenIndex = i;
        hidden = moon;
      }
      if (!eclipsed && moon.eclipsed && !moon.occulted && std::hypot(moon.eastRadii, moon.northRadii) > 1.3 &&
          EclipsedAt(jd - 20 * kMinute, i) && EclipsedAt(jd + 20 * kMinute, i)) {
        PrintMoment("eclipsed", jd, moon, i);
        eclipsed = true;
      }
    }
  }
  if (bestHidden > 0) PrintMoment("occulted", bestHiddenJd, hidden, bestHiddenIndex);
  if (bestTransit > 0) PrintMoment("Titan transit, shadow", bestTransitJd, bestTitan, 5);
  return 0;
}
