// Searches the precise model minute by minute for moments the screen tests
// name: Titan in front of the globe with its shadow on it, a moon hidden
// behind the globe, a moon in Saturn's shadow. Prints the first of each
// after the start, as "YYYY-MM-DD HH:MM" (UT), with the moon's offsets.
//
//   g++ -std=c++20 -O2 -Isrc tools/find_precise_moments.cpp build/libtalven_ephemeris.a ...
//   find_precise_moments 2461041.5 [days]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ephemeris/precise_ephemeris.h"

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

}  // namespace

int main(int argc, char** argv) {
  const double start = argc > 1 ? std::atof(argv[1]) : 2461041.5;  // 2026-01-01 00:00 UT
  const double days = argc > 2 ? std::atof(argv[2]) : 730;
  bool transit = false, occulted = false, eclipsed = false;
  for (double minute = 0; minute < days * 1440 && !(transit && occulted && eclipsed); minute += 1) {
    const double jd = start + minute / 1440;
    const talven::PreciseEphemeris sky = talven::ComputePreciseEphemeris(jd);
    const talven::PreciseMoon& titan = sky.moons[5];
    if (!transit && titan.transiting && titan.shadowOnGlobe) {
      PrintMoment("Titan transit, shadow", jd, titan, 5);
      transit = true;
    }
    for (int i = 0; i < talven::preciseMoonCount; ++i) {
      const talven::PreciseMoon& moon = sky.moons[static_cast<std::size_t>(i)];
      if (!occulted && moon.occulted && std::hypot(moon.eastRadii, moon.northRadii) < 0.5) {
        PrintMoment("occulted", jd, moon, i);
        occulted = true;
      }
      if (!eclipsed && moon.eclipsed && !moon.occulted && std::hypot(moon.eastRadii, moon.northRadii) > 1.5) {
        PrintMoment("eclipsed", jd, moon, i);
        eclipsed = true;
      }
    }
  }
  return 0;
}
