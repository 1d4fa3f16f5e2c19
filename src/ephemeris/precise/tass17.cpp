// TASS 1.7 (Vienne and Duriez) evaluated as IMCCE's routines do: the
// librations first, then every series, then the elements to positions.
#include "ephemeris/precise/tass17.h"

#include <cmath>

#include "ephemeris/precise/tass17_data.h"

namespace talven::tass17 {
namespace {

// Epochs and units of the two time arguments.
constexpr double moonsEpochJulianDate = 2444240.0;
constexpr double daysPerJulianYear = 365.25;
constexpr double hyperionEpochJulianDate = 2451545.0;
constexpr double radiansPerArcsec = 3.14159265358979323846 / (180.0 * 3600.0);
constexpr double radiansPerDeg = 3.14159265358979323846 / 180.0;
constexpr double twoPi = 6.28318530717958647693;

// Sums of A cos(phase + w) and A sin(phase + w) over a range of terms.
struct Sums {
  double cosine = 0;
  double sine = 0;
};

// Sums A cos(phase + w) and A sin(phase + w) of one term into c and s.
inline void AddTerm(const Term& term, const Phases& phases, double& c, double& s) {
  const double cf = phases.cosine[term.frequency];
  const double sf = phases.sine[term.frequency];
  c += term.amplitudeCos * cf - term.amplitudeSin * sf;
  s += term.amplitudeSin * cf + term.amplitudeCos * sf;
}

// Four partial sums, so that the additions of consecutive terms need not
// wait for each other.
Sums SumSeries(const SeriesRange& range, const Phases& phases) {
  double c0 = 0, c1 = 0, c2 = 0, c3 = 0, s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  int i = range.begin;
  for (; i + 4 <= range.end; i += 4) {
    AddTerm(terms[i], phases, c0, s0);
    AddTerm(terms[i + 1], phases, c1, s1);
    AddTerm(terms[i + 2], phases, c2, s2);
    AddTerm(terms[i + 3], phases, c3, s3);
  }
  for (; i < range.end; ++i) AddTerm(terms[i], phases, c0, s0);
  return {(c0 + c1) + (c2 + c3), (s0 + s1) + (s2 + s3)};
}

double TimeOf(int moon, const TimeArguments& t) { return moon == hyperion ? t.days : t.years; }

// The orbit-plane position (and velocity with Fdot) for the elements at a
// mean longitude, put into Saturn's equator frame and then on the J2000
// ecliptic.
struct Rotation {
  double m[3][3];
};

Rotation EquatorToEcliptic() {
  const double ci = std::cos(equatorInclinationDeg * radiansPerDeg);
  const double si = std::sin(equatorInclinationDeg * radiansPerDeg);
  const double co = std::cos(equatorNodeDeg * radiansPerDeg);
  const double so = std::sin(equatorNodeDeg * radiansPerDeg);
  return Rotation{{{co, -so * ci, so * si}, {so, co * ci, -co * si}, {0, si, ci}}};
}

Vector3 Apply(const Rotation& r, const Vector3& v) {
  return {r.m[0][0] * v[0] + r.m[0][1] * v[1] + r.m[0][2] * v[2],
          r.m[1][0] * v[0] + r.m[1][1] * v[1] + r.m[1][2] * v[2],
          r.m[2][0] * v[0] + r.m[2][1] * v[1] + r.m[2][2] * v[2]};
}

// From the orbit plane into Saturn's equator frame, by the inclination
// vector q + i p = sin(I/2) exp(i node).
Vector3 OrbitPlaneToEquator(double x, double y, double q, double p) {
  const double g = 2 * std::sqrt(1 - p * p - q * q);
  return {(1 - 2 * p * p) * x + 2 * p * q * y, 2 * p * q * x + (1 - 2 * q * q) * y, g * (q * y - p * x)};
}

// Eccentric longitude F from lambda = F - k sin F + h cos F, by Newton's
// method from F = lambda, with its cosine and sine. The steps are small
// (about e, and then far smaller), so the cosine and sine follow by angle
// addition, with the step's own from their series to the eighth power,
// exact to rounding below 0.02 rad; a larger step (Hyperion's first, e =
// 0.1) calls cos and sin again.
struct Eccentric {
  double f, cosF, sinF;
};
Eccentric EccentricLongitude(double lambda, double k, double h) {
  Eccentric e{lambda, std::cos(lambda), std::sin(lambda)};
  for (int i = 0; i < 12; ++i) {
    const double step = (lambda - e.f + k * e.sinF - h * e.cosF) / (1 - k * e.cosF - h * e.sinF);
    e.f += step;
    if (std::fabs(step) < 0.02) {
      const double d2 = step * step;
      const double cd = 1 - d2 / 2 * (1 - d2 / 12 * (1 - d2 / 30));
      const double sd = step * (1 - d2 / 6 * (1 - d2 / 20 * (1 - d2 / 42)));
      const double c = e.cosF * cd - e.sinF * sd;
      e.sinF = e.sinF * cd + e.cosF * sd;
      e.cosF = c;
    } else {
      e.cosF = std::cos(e.f);
      e.sinF = std::sin(e.f);
    }
    if (std::fabs(step) < 1e-15) break;
  }
  return e;
}

struct PlaneState {
  double x, y, vx, vy;
};

PlaneState InOrbitPlane(const MoonElements& e, double meanLongitudeRad) {
  const Eccentric f = EccentricLongitude(meanLongitudeRad, e.k, e.h);
  const double cf = f.cosF, sf = f.sinF;
  const double beta = 1 / (1 + std::sqrt(1 - e.k * e.k - e.h * e.h));
  const double fDot = e.meanMotionRadPerDay / (1 - e.k * cf - e.h * sf);
  const double a = e.semiMajorAxisAU;
  const double hk = beta * e.h * e.k;
  return {a * ((1 - beta * e.h * e.h) * cf + hk * sf - e.k), a * ((1 - beta * e.k * e.k) * sf + hk * cf - e.h),
          a * fDot * (-(1 - beta * e.h * e.h) * sf + hk * cf), a * fDot * ((1 - beta * e.k * e.k) * cf - hk * sf)};
}

}  // namespace

TimeArguments TimeArgumentsAt(double julianDateTdb) {
  return {(julianDateTdb - moonsEpochJulianDate) / daysPerJulianYear, julianDateTdb - hyperionEpochJulianDate};
}

std::array<double, 8> Librations(const Phases& phases) {
  std::array<double, 8> dl{};
  for (const Libration& l : librations) {
    dl[l.moon] += l.amplitudeSin * phases.cosine[l.frequency] + l.amplitudeCos * phases.sine[l.frequency];
  }
  return dl;
}

void ComputePhases(double julianDateTdb, Phases& phases) {
  const TimeArguments t = TimeArgumentsAt(julianDateTdb);
  alignas(64) std::array<double, frequencyCount> angles;
  for (int i = 0; i < freeFrequencyCount; ++i) {
    angles[i] = frequencies[i].radPerUnit * (frequencies[i].hyperionTime ? t.days : t.years);
  }
  SinCosArray(angles.data(), phases.cosine.data(), phases.sine.data(), freeFrequencyCount);
  const std::array<double, 8> dl = Librations(phases);
  std::array<double, multiplierCount> shift{};
  for (int m = 0; m < multiplierCount; ++m) {
    for (int j = 0; j < moonCount; ++j) shift[m] += multipliers[m][j] * dl[j];
  }
  for (int i = freeFrequencyCount; i < frequencyCount; ++i) {
    angles[i] = frequencies[i].radPerUnit * (frequencies[i].hyperionTime ? t.days : t.years) +
                shift[frequencies[i].multiplierSet];
  }
  SinCosArray(angles.data() + freeFrequencyCount, phases.cosine.data() + freeFrequencyCount,
              phases.sine.data() + freeFrequencyCount, frequencyCount - freeFrequencyCount);
}

std::array<MoonState, 8> MoonStates(double julianDateTdb, const Phases& phases) {
  std::array<SeriesSums, 8> sums{};
  for (int m = 0; m < moonCount; ++m) {
    sums[m].n = SumSeries(series[m][elementN], phases).cosine;
    sums[m].lambda = SumSeries(series[m][elementLambda], phases).sine;
    const Sums z = SumSeries(series[m][elementZ], phases);
    const Sums zeta = SumSeries(series[m][elementZeta], phases);
    sums[m].k = z.cosine;
    sums[m].h = z.sine;
    sums[m].q = zeta.cosine;
    sums[m].p = zeta.sine;
  }
  return MoonStatesFromSums(julianDateTdb, sums);
}

std::array<MoonState, 8> MoonStatesFromSums(double julianDateTdb, const std::array<SeriesSums, 8>& sums) {
  const TimeArguments t = TimeArgumentsAt(julianDateTdb);
  static const Rotation toEcliptic = EquatorToEcliptic();
  std::array<MoonState, 8> states{};
  for (int m = 0; m < moonCount; ++m) {
    const MoonConstants& c = moonConstants[m];
    MoonElements& e = states[m].elements;
    e.meanMotionRadPerDay = c.meanMotionRadPerDay * (1 + c.nConstant + sums[m].n);
    // Kepler's third law with the Gaussian constant, in AU and days.
    e.semiMajorAxisAU = std::cbrt(gaussK * gaussK * (1 + 1 / c.inverseMass) /
                                  (saturnInverseMass * e.meanMotionRadPerDay * e.meanMotionRadPerDay));
    const double meanLongitude = c.lambda0Rad + c.lambdaRateRadPerUnit * TimeOf(m, t) + sums[m].lambda;
    e.meanLongitudeRad = meanLongitude - twoPi * std::floor(meanLongitude / twoPi);
    e.k = sums[m].k;
    e.h = sums[m].h;
    e.q = sums[m].q;
    e.p = sums[m].p;
    const PlaneState s = InOrbitPlane(e, e.meanLongitudeRad);
    states[m].positionAU = Apply(toEcliptic, OrbitPlaneToEquator(s.x, s.y, e.q, e.p));
    states[m].velocityAUPerDay = Apply(toEcliptic, OrbitPlaneToEquator(s.vx, s.vy, e.q, e.p));
  }
  return states;
}

Vector3 OrbitPointAU(const MoonElements& elements, double meanLongitudeRad) {
  const PlaneState s = InOrbitPlane(elements, meanLongitudeRad);
  return Apply(EquatorToEcliptic(), OrbitPlaneToEquator(s.x, s.y, elements.q, elements.p));
}

Vector3 EclipticToEquator(const Vector3& v) {
  static const double ce = std::cos(obliquityJ2000Arcsec * radiansPerArcsec);
  static const double se = std::sin(obliquityJ2000Arcsec * radiansPerArcsec);
  return {v[0], ce * v[1] - se * v[2], se * v[1] + ce * v[2]};
}

}  // namespace talven::tass17
