// cos and sin over arrays of angles for the TASS series, the one place that
// is built with -ffast-math (see CMakeLists.txt): with it and
// -fopenmp-simd the loop calls glibc's vector math library, four angles at
// a time on processors with AVX2 and two otherwise. Its functions are
// within 4 ulp, far inside what the theory needs; the rest of the
// ephemeris keeps strict IEEE arithmetic.
#include <cmath>

#include "ephemeris/precise/tass17.h"

namespace talven::tass17 {

TALVEN_TASS_LOOP void SinCosArray(const double* angles, double* cosines, double* sines, int n) {
#pragma omp simd
  for (int i = 0; i < n; ++i) {
    cosines[i] = std::cos(angles[i]);
    sines[i] = std::sin(angles[i]);
  }
}

}  // namespace talven::tass17
