// The page has no VSOP87 Earth: eraEpv00's place stands everywhere.
#include "ephemeris/precise/vsop87.h"

namespace talven {

std::optional<Vector3> EarthBeyondErfaSpan(double) { return std::nullopt; }

}  // namespace talven
