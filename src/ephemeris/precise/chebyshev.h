// Chebyshev series over granules of equal length, for the tabulated places
// of the Earth, the Sun and Saturn: shared by the build-time tool that fits
// them and the ephemeris that reads them.
#pragma once

namespace talven {

// Value and derivative (per unit of x) at x in [-1, 1] of
// sum c[j] T_j(x), j < count.
struct ChebyshevValue {
  double value = 0;
  double derivative = 0;
};
inline ChebyshevValue EvaluateChebyshev(const double* c, int count, double x) {
  double t0 = 1, t1 = x, d0 = 0, d1 = 1;
  ChebyshevValue r{c[0], 0};
  if (count > 1) {
    r.value += c[1] * x;
    r.derivative += c[1];
  }
  for (int j = 2; j < count; ++j) {
    const double t2 = 2 * x * t1 - t0;
    const double d2 = 2 * t1 + 2 * x * d1 - d0;
    r.value += c[j] * t2;
    r.derivative += c[j] * d2;
    t0 = t1;
    t1 = t2;
    d0 = d1;
    d1 = d2;
  }
  return r;
}

}  // namespace talven
