// Saturn's own events: its oppositions and conjunctions with the Sun, the
// roots of its ecliptic longitude less the Sun's as the Earth sees them,
// and the Earth's and the Sun's crossings of the ring plane, the roots of
// the aberrated ring tilts; scanned a day apart, as far as the moons' scan
// has come, so that the two lists can be merged as they are found.
#pragma once

#include <functional>
#include <vector>

#include "ephemeris/precise/precise_ephemeris.h"
#include "planning/sky_events.h"

namespace talven {

class SaturnScanner {
 public:
  // Events go to `events` as they are found.
  SaturnScanner(const EventQuery& query, SkySource& sky, std::vector<SkyEvent>& events);

  // Scans on until the last moment scanned is at or past julianDateUt, or
  // the range ends.
  void AdvanceTo(double julianDateUt);

  // No event found later lies before this moment: the last one scanned,
  // less a step to spare.
  double Horizon() const;

 private:
  bool Wanted(EventKind kind) const { return query_.kinds[static_cast<int>(kind)]; }
  void Record(EventKind kind, double t);
  using Measure = std::function<double(const PreciseEphemeris&)>;
  double Root(const Measure& measure, double ta, double fa, double tb, double fb);
  void Step();

  const EventQuery& query_;
  SkySource& sky_;
  std::vector<SkyEvent>& events_;
  bool longitude_ = false;
  bool rings_ = false;
  double first_ = 0;
  long long steps_ = 0;
  long long step_ = 1;  // the next step; past steps_ when done
  PreciseEphemeris previous_;
};

}  // namespace talven
