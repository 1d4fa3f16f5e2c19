// Chebyshev series over granules of equal length, for the tabulated places
// of the Earth, the Sun and Saturn: shared by the build-time tool that fits
// them over 1900 to 2100 and the ephemeris that reads them and fits the
// granules outside those years when a moment first needs them.
#pragma once

#include <cmath>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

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

// The value alone, summed exactly as EvaluateChebyshev sums it (so the
// same to the last bit), for the places whose velocity is not needed.
inline double EvaluateChebyshevValue(const double* c, int count, double x) {
  double t0 = 1, t1 = x;
  double value = c[0];
  if (count > 1) value += c[1] * x;
  for (int j = 2; j < count; ++j) {
    const double t2 = 2 * x * t1 - t0;
    value += c[j] * t2;
    t0 = t1;
    t1 = t2;
  }
  return value;
}

// Interpolates the coordinates of place(julianDate) (a std::array: a
// place's three, a matrix's nine) at the `count` Chebyshev nodes of the
// granule [start, start + days] and appends the coefficients, the first
// coordinate's first, then the second's and so on. The build-time tables
// and the granules fitted at run time go through this one routine, so that
// a granule is the same whichever made it.
template <typename Place>
void FitChebyshevGranule(Place&& place, double start, double days, int count, std::vector<double>& coefficients) {
  constexpr double pi = 3.14159265358979323846;
  using Value = std::remove_cvref_t<decltype(place(start))>;
  const double middle = start + days / 2;
  const double half = days / 2;
  std::vector<Value> values;
  values.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) values.push_back(place(middle + half * std::cos(pi * (k + 0.5) / count)));
  // The cosines of the sums, the same for every coordinate.
  std::vector<double> cosines;
  cosines.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) {
    for (int k = 0; k < count; ++k) cosines.push_back(std::cos(pi * j * (k + 0.5) / count));
  }
  for (std::size_t axis = 0; axis < std::tuple_size_v<Value>; ++axis) {
    for (int j = 0; j < count; ++j) {
      const double* cosine = cosines.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(count);
      double sum = 0;
      for (int k = 0; k < count; ++k) sum += values[static_cast<std::size_t>(k)][axis] * cosine[k];
      coefficients.push_back(sum * (j == 0 ? 1.0 : 2.0) / count);
    }
  }
}

}  // namespace talven
