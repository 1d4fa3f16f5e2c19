// Roots and extremes of smooth functions of time, for the moments of
// events: the function is known to change sign, or to turn, inside a short
// bracket that a coarse scan found, and is refined inside it to a fraction
// of a second.
#pragma once

#include <cmath>
#include <utility>

namespace talven {

// A tenth of a second in days: the events are printed to the minute, and a
// time kept to the second must not round the wrong way.
inline constexpr double eventToleranceDays = 0.1 / 86400.0;

// The moment in [a, b] where f changes sign, given fa = f(a) and fb = f(b)
// of opposite signs (or one of them zero); Brent's method (Brent 1973,
// "Algorithms for Minimization without Derivatives", ch. 4): inverse
// quadratic steps where they stay inside the bracket, bisection where not.
template <typename Function>
double FindRoot(Function&& f, double a, double fa, double b, double fb, double tolerance = eventToleranceDays) {
  if (fa == 0) return a;
  if (fb == 0) return b;
  if ((fa > 0) == (fb > 0)) return std::fabs(fa) < std::fabs(fb) ? a : b;
  double c = a, fc = fa;
  double d = b - a, e = d;
  for (int iteration = 0; iteration < 100; ++iteration) {
    if ((fb > 0) == (fc > 0)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double half = 0.5 * (c - b);
    if (std::fabs(half) <= 0.5 * tolerance || fb == 0) return b;
    if (std::fabs(e) >= 0.5 * tolerance && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p = 0, q = 0;
      if (a == c) {
        p = 2 * half * s;
        q = 1 - s;
      } else {
        const double r = fb / fc;
        const double t = fa / fc;
        p = s * (2 * half * t * (t - r) - (b - a) * (r - 1));
        q = (t - 1) * (r - 1) * (s - 1);
      }
      if (p > 0) q = -q;
      p = std::fabs(p);
      if (2 * p < std::fmin(3 * half * q - std::fabs(0.5 * tolerance * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = e = half;
      }
    } else {
      d = e = half;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > 0.5 * tolerance ? d : (half > 0 ? 0.5 * tolerance : -0.5 * tolerance);
    fb = f(b);
  }
  return b;
}

// The moment in [a, b] where f is least, with its value, for a function
// with one minimum there: golden-section search. The extremes it serves
// (elongations, the closest approach of a grazing contact) are broad, so
// the steady shrinking by the golden ratio is as quick as anything cleverer.
template <typename Function>
std::pair<double, double> FindMinimum(Function&& f, double a, double b, double tolerance = eventToleranceDays) {
  constexpr double kInverseGolden = 0.6180339887498949;
  double x1 = b - kInverseGolden * (b - a);
  double x2 = a + kInverseGolden * (b - a);
  double f1 = f(x1);
  double f2 = f(x2);
  while (b - a > tolerance) {
    if (f1 < f2) {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - kInverseGolden * (b - a);
      f1 = f(x1);
    } else {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + kInverseGolden * (b - a);
      f2 = f(x2);
    }
  }
  return f1 < f2 ? std::pair{x1, f1} : std::pair{x2, f2};
}

}  // namespace talven
