/*
 * Computes, parses and prints the eyepiece's true field in arcminutes.
 */
#include "model/eyepiece_field.h"

#include <system_error>

#include "platform/number_text.h"

namespace talven {

double TrueFieldArcmin(double telescopeFocalMm, double eyepieceFocalMm, double apparentFieldDeg) {
  constexpr double kArcminPerDeg = 60;
  // 52 degrees x 25 mm / 1000 mm is 1.3 degrees, or 78 arcminutes.
  return apparentFieldDeg * eyepieceFocalMm / telescopeFocalMm * kArcminPerDeg;
}

std::optional<float> ParseFieldArcmin(std::string_view text) {
  float value = 0;
  if (platform::ReadNumber(text, value, platform::Exponent::Refused) != std::errc{}) return std::nullopt;
  // NaN compares false, so it is refused here along with 0 and 1200.5.
  if (!IsDrawnField(value)) return std::nullopt;
  return value;
}

std::string FieldArcminText(float fieldArcmin) { return platform::FixedText(fieldArcmin, 1); }

}  // namespace talven
