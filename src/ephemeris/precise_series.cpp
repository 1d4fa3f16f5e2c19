// Consecutive moments of the precise model.
#include "ephemeris/precise_ephemeris.h"

namespace talven {

// TODO: share the slowly varying quantities and advance the series'
// arguments by recurrence; for now each moment is computed alone.
struct PreciseEphemerisSeries::State {
  double firstJulianDateUt = 0;
  double stepDays = 0;
  long long index = 0;
  PreciseEphemeris current;
};

PreciseEphemerisSeries::PreciseEphemerisSeries(double firstJulianDateUt, double stepDays)
    : state_(std::make_unique<State>()) {
  state_->firstJulianDateUt = firstJulianDateUt;
  state_->stepDays = stepDays;
}

PreciseEphemerisSeries::~PreciseEphemerisSeries() = default;

const PreciseEphemeris& PreciseEphemerisSeries::Next() {
  State& s = *state_;
  s.current = ComputePreciseEphemeris(s.firstJulianDateUt + static_cast<double>(s.index) * s.stepDays);
  ++s.index;
  return s.current;
}

}  // namespace talven
