// The true field of the observer's eyepiece: given in arcminutes, or worked
// out from the telescope's and the eyepiece's focal lengths and the
// eyepiece's apparent field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talven {

// The apparent field of an ordinary (Plössl) eyepiece, taken when none is
// given.
inline constexpr double kDefaultApparentFieldDeg = 52;
// The widest true field drawn: 20 degrees, a finder's; the Earth view at its
// widest zoom spans less than a degree.
inline constexpr double kLargestFieldArcmin = 1200;
// The longest focal lengths taken, telescope and eyepiece, and the widest
// apparent field: beyond these a number is a typing slip.
inline constexpr double kLongestTelescopeFocalMm = 100000;
inline constexpr double kLongestEyepieceFocalMm = 1000;
inline constexpr double kWidestApparentFieldDeg = 120;

// True field = apparent field x eyepiece focal length / telescope focal
// length, in arcminutes.
double TrueFieldArcmin(double telescopeFocalMm, double eyepieceFocalMm, double apparentFieldDeg);

// A field as the options and the preferences file give it: a decimal
// number of arcminutes more than 0 and at most kLargestFieldArcmin; nullopt
// for anything else.
std::optional<float> ParseFieldArcmin(std::string_view text);

// The field with one decimal, as every surface shows it: "65.0".
std::string FieldArcminText(float fieldArcmin);

// Whether a field in arcminutes is one that is drawn.
inline bool IsDrawnField(double fieldArcmin) { return fieldArcmin > 0 && fieldArcmin <= kLargestFieldArcmin; }

}  // namespace talven
