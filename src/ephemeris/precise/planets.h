// The Earth and Saturn for the precise model, as Chebyshev series over
// granules of a few weeks: over 1900 to 2100 from the tables made at build
// time from their theories (planet_theories.h), within 2 m of them.
#pragma once

#include <memory>

#include "ephemeris/precise/planet_theories.h"

namespace talven {

// From the tables, or outside their years from the theories themselves.
EarthPlace EarthAt(double julianDateTt);
Vector3 SaturnAt(double julianDateTt);
// The same with its velocity, AU a day.
Vector3 SaturnAt(double julianDateTt, Vector3& velocityAUPerDay);

// What to do with a moment outside the tables.
enum class OutsideTables {
  // Fit the granule that holds it from the theories, with the tables'
  // lengths and number of terms, and keep it for the later moments: a
  // granule costs some 20 calls of a theory (1 to 2 ms for Saturn's), and
  // then every moment in it is as quick as inside the tables. For a run
  // of moments: a range, a search for events.
  FitAndKeep,
  // Call the theories at each moment: for one moment alone.
  CallTheories,
};

// The planets a run of moments reads: the tables, and the granules fitted
// outside them, kept for as long as the object lives (one command, one
// search, one series). Holds nothing and allocates nothing until a moment
// outside the tables comes.
class PlanetSegments {
 public:
  explicit PlanetSegments(OutsideTables outside = OutsideTables::FitAndKeep);
  ~PlanetSegments();
  PlanetSegments(const PlanetSegments&) = delete;
  PlanetSegments& operator=(const PlanetSegments&) = delete;

  EarthPlace Earth(double julianDateTt);
  Vector3 Saturn(double julianDateTt);
  Vector3 Saturn(double julianDateTt, Vector3& velocityAUPerDay);
  // How many granules have been fitted so far, all bodies together.
  long long FittedGranules() const;

 private:
  struct Fitted;
  OutsideTables outside_;
  std::unique_ptr<Fitted> fitted_;
};

}  // namespace talven
