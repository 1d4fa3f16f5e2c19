// The moments of a PreciseEphemerisSeries computed ahead on a thread of
// their own, a block at a time, while the caller writes out the ones
// before: the same records in the same order, a long range taking about
// as long as the longer of the two jobs instead of both together.
#pragma once

#include <cstdint>
#include <memory>

#include "model/precise_ephemeris.h"

namespace talven {

class PreciseEphemerisAhead {
 public:
  // `count` moments from the first, stepDays apart.
  PreciseEphemerisAhead(double firstJulianDateUt, double stepDays, std::int64_t count);
  // Stops the computing thread, however far it has come.
  ~PreciseEphemerisAhead();
  PreciseEphemerisAhead(const PreciseEphemerisAhead&) = delete;
  PreciseEphemerisAhead& operator=(const PreciseEphemerisAhead&) = delete;

  // The first moment, then the next at each call; at most `count` calls.
  const PreciseEphemeris& Next();

 private:
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

}  // namespace talven
