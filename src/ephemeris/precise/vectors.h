// The operations on three-vectors (Vector3, J2000 axes) that the precise
// model, its ring frame and the event search share.
//
// They are the sums of ERFA's eraPdp, eraPxp and eraPn, term for term in
// the same order, so the numbers are the same; they are written here rather
// than called because the ring frame is also part of the web page, which has
// no ERFA, and because the event search runs them in its innermost loop.
#pragma once

#include <cmath>

#include "model/precise_results.h"

namespace talven {

inline Vector3 Add(const Vector3& a, const Vector3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vector3 Sub(const Vector3& a, const Vector3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vector3 Scale(const Vector3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double Norm(const Vector3& a) { return std::sqrt(Dot(a, a)); }
// The direction of a; a vector of no length has none (NaN).
inline Vector3 Unit(const Vector3& a) { return Scale(a, 1 / Norm(a)); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace talven
