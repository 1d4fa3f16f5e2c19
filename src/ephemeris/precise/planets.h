// The Earth and Saturn for the precise model, as Chebyshev series over
// granules of a few weeks: over 1900 to 2100 from the tables made at build
// time from their theories (planet_theories.h), within 2 m of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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
  // One thread's view of `shared`, which must outlive it, for a run on
  // several threads: a granule the view lacks it takes from `shared`,
  // which fits each once (its threads taking turns there), and keeps.
  explicit PlanetSegments(PlanetSegments& shared);
  ~PlanetSegments();
  PlanetSegments(const PlanetSegments&) = delete;
  PlanetSegments& operator=(const PlanetSegments&) = delete;

  EarthPlace Earth(double julianDateTt);
  Vector3 Saturn(double julianDateTt);
  Vector3 Saturn(double julianDateTt, Vector3& velocityAUPerDay);
  // How many granules have been fitted so far, all bodies together (by a
  // view's store for it, not counted in the view).
  long long FittedGranules() const;

  // For a thread of its own beside a run of moments in order (0 to count -
  // 1, `stepDays` apart, TT as `ttOf` gives it), through a view of the
  // run's store: fits the granules the moments fall in ahead of the run's
  // threads, the Earth's and the Sun's or Saturn's (about a light time
  // earlier), until they are all fitted or `stop` is set.
  enum class Body { EarthAndSun, Saturn };
  void FitAhead(Body body, std::int64_t count, double stepDays, const std::function<double(std::int64_t)>& ttOf,
                const std::atomic<bool>& stop);

 private:
  struct Fitted;
  Fitted& FittedBodies();
  OutsideTables outside_;
  PlanetSegments* shared_ = nullptr;
  std::unique_ptr<Fitted> fitted_;
  // A store's views take turns at its granules.
  std::mutex turns_;
};

}  // namespace talven
