// The precise model: the Earth from ERFA and Saturn from VSOP87 (both
// through planets.h), precession and nutation from ERFA, Saturn's pole from
// the IAU's rotational elements, the moons from TASS 1.7, with light time.
//
// Time scales: the moment is UTC; TT = UTC + DeltaTSeconds (below). TDB,
// the argument of the planetary and satellite theories, is taken as TT:
// they differ by under 2 ms, which moves Mimas about 25 m.
#include "ephemeris/precise/precise_ephemeris.h"

#include <erfa.h>
#include <erfam.h>

#include <array>
#include <cmath>
#include <limits>

#include "ephemeris/precise/chebyshev.h"
#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_geometry.h"
#include "ephemeris/precise/tass17.h"

namespace talven {
namespace {

// The span the theories are known to cover well: ERFA states eraEpv00's and
// eraPlan94's errors for 1900 to 2100 (JD of 1900 January 1 and 2101
// January 1, 0h).
constexpr double wellCoveredFromJulianDate = 2415020.5;
constexpr double wellCoveredUntilJulianDate = 2488434.5;
// TT - TAI.
constexpr double ttMinusTaiSeconds = 32.184;
// First year of the leap-second table.
constexpr int firstLeapSecondYear = 1960;
// Light time for one astronomical unit, in days.
constexpr double lightDaysPerAU = ERFA_AULT / ERFA_DAYSEC;

// Delta T = TT - UT1 (seconds) before the leap-second table, after Espenak
// and Meeus (2006, the polynomials of NASA's Five Millennium Canon of Solar
// Eclipses), with y the year and fraction at the middle of the month. The
// pieces join within a second; their later pieces (1961 on) are never
// needed here, the table taking over in 1960.
double DeltaTBeforeLeapSeconds(double y) {
  if (y < -500) {
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u;
  }
  if (y < 500) {
    const double u = y / 100;
    return 10583.6 +
           u * (-1014.41 + u * (33.78311 + u * (-5.952053 + u * (-0.1798452 + u * (0.022174192 + u * 0.0090316521)))));
  }
  if (y < 1600) {
    const double u = (y - 1000) / 100;
    return 1574.2 +
           u * (-556.01 + u * (71.23472 + u * (0.319781 + u * (-0.8503463 + u * (-0.005050998 + u * 0.0083572073)))));
  }
  if (y < 1700) {
    const double t = y - 1600;
    return 120 - 0.9808 * t - 0.01532 * t * t + t * t * t / 7129;
  }
  if (y < 1800) {
    const double t = y - 1700;
    return 8.83 + 0.1603 * t - 0.0059285 * t * t + 0.00013336 * t * t * t - t * t * t * t / 1174000;
  }
  if (y < 1860) {
    const double t = y - 1800;
    return 13.72 +
           t * (-0.332447 +
                t * (0.0068612 + t * (0.0041116 + t * (-0.00037436 + t * (0.0000121272 + t * (-0.0000001699 + t * 0.000000000875))))));
  }
  if (y < 1900) {
    const double t = y - 1860;
    return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174))));
  }
  if (y < 1920) {
    const double t = y - 1900;
    return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - 0.000197 * t)));
  }
  if (y < 1941) {
    const double t = y - 1920;
    return 21.20 + t * (0.84493 + t * (-0.076100 + 0.0020936 * t));
  }
  const double t = y - 1950;
  return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
}

}  // namespace

bool PreciseAccuracyUnknown(double julianDateUt) {
  return !(julianDateUt >= wellCoveredFromJulianDate && julianDateUt < wellCoveredUntilJulianDate);
}

double DeltaTSeconds(double julianDateUt) {
  // ERFA's calendar takes no NaN or infinity.
  if (!std::isfinite(julianDateUt)) return std::numeric_limits<double>::quiet_NaN();
  int year = 0, month = 0, day = 0;
  double fraction = 0;
  if (eraJd2cal(julianDateUt, 0, &year, &month, &day, &fraction) != 0) {
    // Before 4800 BC: only the long-term parabola has anything to say.
    return DeltaTBeforeLeapSeconds(2000 + (julianDateUt - ERFA_DJ00) / 365.25);
  }
  if (year >= firstLeapSecondYear) {
    // TAI - UTC; past the end of the table eraDat keeps its last value
    // (it warns of a "dubious year", status +1, which changes nothing).
    double taiMinusUtc = 0;
    if (eraDat(year, month, day, fraction, &taiMinusUtc) >= 0) return ttMinusTaiSeconds + taiMinusUtc;
  }
  return DeltaTBeforeLeapSeconds(year + (month - 0.5) / 12);
}

SaturnPlace LocateSaturn(double julianDateTt, PlanetSegments& planets) {
  const EarthPlace earth = planets.Earth(julianDateTt);
  // Light time, iterated from none; three passes settle it to well under a
  // millisecond. Heliocentric vectors stand in for barycentric ones: the
  // Sun moves some 60 km in the light time, 0.01" at Saturn.
  SaturnPlace place;
  place.earthHelioAU = earth.heliocentricAU;
  place.earthBaryVelocityAUPerDay = earth.barycentricVelocityAUPerDay;
  for (int pass = 0; pass < 3; ++pass) {
    // The velocity with the last pass: Saturn's speed is the same a
    // millisecond either way.
    const double emitted = julianDateTt - place.lightTimeDays;
    place.saturnHelioAU = pass < 2 ? planets.Saturn(emitted) : planets.Saturn(emitted, place.saturnHelioVelocityAUPerDay);
    place.geocentricAU = Sub(place.saturnHelioAU, place.earthHelioAU);
    place.lightTimeDays = Norm(place.geocentricAU) * lightDaysPerAU;
  }
  return place;
}

void PrecessionNutation(double julianDateTt, double matrix[3][3]) {
  // Precession (IAU 2000) and nutation (IAU 2000B, 1 mas), frame bias
  // included.
  eraPnm00b(julianDateTt, 0, matrix);
}

namespace {

// Eight days a granule: 16 terms then follow the matrix to its last few
// bits, its quickest nutation terms (of some five to seven days) included.
constexpr double precessionGranuleDays = 8;
constexpr int precessionGranuleTerms = 16;
// Granules counted from J2000 up to this number (two billion years); a
// moment beyond, or no number at all, goes to ERFA as it is.
constexpr double farthestPrecessionGranule = 1e11;

}  // namespace

void PrecessionNutationGranules::At(double julianDateTt, double matrix[3][3]) {
  const double offset = (julianDateTt - ERFA_DJ00) / precessionGranuleDays;
  if (!(std::fabs(offset) < farthestPrecessionGranule)) {
    PrecessionNutation(julianDateTt, matrix);
    return;
  }
  const double floor = std::floor(offset);
  const auto granule = static_cast<long long>(floor);
  if (coefficients_.empty() || granule != granule_) {
    coefficients_.clear();
    const auto elements = [](double tt) {
      double m[3][3];
      PrecessionNutation(tt, m);
      return std::array<double, 9>{m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]};
    };
    FitChebyshevGranule(elements, ERFA_DJ00 + floor * precessionGranuleDays, precessionGranuleDays,
                        precessionGranuleTerms, coefficients_);
    granule_ = granule;
  }
  const double x = 2 * (offset - floor) - 1;
  for (int i = 0; i < 9; ++i) {
    matrix[i / 3][i % 3] = EvaluateChebyshevValue(coefficients_.data() + i * precessionGranuleTerms,
                                                  precessionGranuleTerms, x);
  }
}

PreciseEphemeris ComputePreciseEphemeris(double julianDateUt) {
  // One moment alone: a granule fitted for it would cost more than the
  // theories' few calls.
  PlanetSegments theories(OutsideTables::CallTheories);
  return ComputePreciseEphemeris(julianDateUt, theories);
}

namespace {

// The moment's time scales and Saturn's fields; the light time.
double FillSaturnAt(PreciseEphemeris& e, double julianDateUt, PlanetSegments& planets) {
  e.julianDateUt = julianDateUt;
  e.deltaTSeconds = DeltaTSeconds(julianDateUt);
  e.julianDateTt = julianDateUt + e.deltaTSeconds / ERFA_DAYSEC;

  const SaturnPlace place = LocateSaturn(e.julianDateTt, planets);
  double precessionNutation[3][3];
  PrecessionNutation(e.julianDateTt, precessionNutation);
  FillSaturn(e, place, precessionNutation);
  return place.lightTimeDays;
}

}  // namespace

PreciseEphemeris ComputePreciseEphemeris(double julianDateUt, PlanetSegments& planets) {
  PreciseEphemeris e;
  const double lightTimeDays = FillSaturnAt(e, julianDateUt, planets);
  tass17::Phases phases;
  const double emittedTt = e.julianDateTt - lightTimeDays;
  tass17::ComputePhases(emittedTt, phases);
  FillMoons(e, tass17::MoonStates(emittedTt, phases));
  return e;
}

Vector3 OrbitPointKm(const PreciseMoon& moon, double meanLongitudeRad) {
  tass17::MoonElements elements;
  elements.semiMajorAxisAU = moon.semiMajorAxisKm / kmPerAU;
  elements.k = moon.k;
  elements.h = moon.h;
  elements.q = moon.q;
  elements.p = moon.p;
  return Scale(tass17::EclipticToEquator(tass17::OrbitPointAU(elements, meanLongitudeRad)), kmPerAU);
}

std::string_view PreciseMoonName(int index) {
  static constexpr std::string_view names[preciseMoonCount] = {"Mimas", "Enceladus", "Tethys",   "Dione",
                                                               "Rhea",  "Titan",     "Hyperion", "Iapetus"};
  return index >= 0 && index < preciseMoonCount ? names[index] : std::string_view{};
}

}  // namespace talven
