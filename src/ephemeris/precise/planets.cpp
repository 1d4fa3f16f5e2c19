#include "ephemeris/precise/planets.h"

#include <cmath>

#include "ephemeris/precise/chebyshev.h"
#include "planet_tables.h"  // generated

namespace talven {
namespace {

struct Tabulated {
  Vector3 position{};
  Vector3 velocityPerDay{};
};

// The place from a table of `granules` granules of `days` days with `n`
// coefficients per coordinate; false outside the table.
bool FromTable(const double* table, int granules, double days, int n, double julianDate, Tabulated& out) {
  const double offset = (julianDate - planet_tables::firstJulianDate) / days;
  if (!(offset >= 0 && offset < granules)) return false;
  const auto granule = static_cast<int>(offset);
  const double x = 2 * (offset - granule) - 1;
  const double* c = table + static_cast<std::size_t>(granule) * 3 * n;
  for (int axis = 0; axis < 3; ++axis) {
    const ChebyshevValue v = EvaluateChebyshev(c + axis * n, n, x);
    out.position[axis] = v.value;
    out.velocityPerDay[axis] = v.derivative * 2 / days;
  }
  return true;
}

}  // namespace

EarthPlace EarthAt(double julianDateTt) {
  Tabulated earth, sun;
  if (!FromTable(planet_tables::earthTable, planet_tables::earthGranules, planet_tables::earthGranuleDays,
                 planet_tables::earthCoefficients, julianDateTt, earth) ||
      !FromTable(planet_tables::sunTable, planet_tables::sunGranules, planet_tables::sunGranuleDays,
                 planet_tables::sunCoefficients, julianDateTt, sun)) {
    return EarthFromTheory(julianDateTt);
  }
  EarthPlace place;
  place.heliocentricAU = earth.position;
  place.sunBarycentricAU = sun.position;
  for (int i = 0; i < 3; ++i) place.barycentricVelocityAUPerDay[i] = earth.velocityPerDay[i] + sun.velocityPerDay[i];
  return place;
}

Vector3 SaturnAt(double julianDateTt) {
  Tabulated saturn;
  if (!FromTable(planet_tables::saturnTable, planet_tables::saturnGranules, planet_tables::saturnGranuleDays,
                 planet_tables::saturnCoefficients, julianDateTt, saturn)) {
    return SaturnFromTheory(julianDateTt);
  }
  return saturn.position;
}

Vector3 SaturnAt(double julianDateTt, Vector3& velocityAUPerDay) {
  Tabulated saturn;
  if (FromTable(planet_tables::saturnTable, planet_tables::saturnGranules, planet_tables::saturnGranuleDays,
                planet_tables::saturnCoefficients, julianDateTt, saturn)) {
    velocityAUPerDay = saturn.velocityPerDay;
    return saturn.position;
  }
  // Outside the table: the theory's difference over a day, which the
  // orbit's curvature (29 years a turn) leaves exact to a few mm/s.
  const Vector3 later = SaturnFromTheory(julianDateTt + 0.5);
  const Vector3 earlier = SaturnFromTheory(julianDateTt - 0.5);
  velocityAUPerDay = {later[0] - earlier[0], later[1] - earlier[1], later[2] - earlier[2]};
  return SaturnFromTheory(julianDateTt);
}

}  // namespace talven
