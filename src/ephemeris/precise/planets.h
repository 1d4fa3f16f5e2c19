// The Earth and Saturn for the precise model, as Chebyshev series over
// granules of a few weeks: over 1900 to 2100 from the tables made at build
// time from their theories (planet_theories.h), within 2 m of them.
#pragma once

#include <cstdint>
#include <functional>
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

class PlanetSegments;

// The granules fitted outside the tables for a run of moments on several
// threads, a store for each body, of a type of its own, so that one body's
// granules are never read or kept as another's: each granule fitted once,
// by the first thread that asks for it and outside the store's lock, so
// that other granules are fitted and read meanwhile. Threads read it
// through a PlanetSegments each, never directly; it outlives them.
class PlanetStore {
 public:
  PlanetStore();
  ~PlanetStore();
  PlanetStore(const PlanetStore&) = delete;
  PlanetStore& operator=(const PlanetStore&) = delete;

  // How many granules have been fitted so far, all bodies together.
  long long FittedGranules() const;

  // For a thread of its own beside a run of moments in order (0 to count -
  // 1, `stepDays` apart, TT as `ttOf` gives it): fits the granules the
  // moments fall in ahead of the run's threads, the Earth's and the Sun's
  // or Saturn's (about a light time earlier), until they are all fitted or
  // `stopRequested` says so.
  enum class Body { EarthAndSun, Saturn };
  void FitAhead(Body body, std::int64_t count, double stepDays, const std::function<double(std::int64_t)>& ttOf,
                const std::function<bool()>& stopRequested);

 private:
  friend class PlanetSegments;
  struct Bodies;
  std::unique_ptr<Bodies> bodies_;
};

// The planets one thread reads for a run of moments: the tables, and the
// granules outside them, from a store of its own kept for as long as the
// object lives (one command, one search, one series) or from a PlanetStore
// shared with other threads. Holds nothing and allocates nothing until a
// moment outside the tables comes.
class PlanetSegments {
 public:
  explicit PlanetSegments(OutsideTables outside = OutsideTables::FitAndKeep);
  // One thread's view of `store`, which must outlive it.
  explicit PlanetSegments(PlanetStore& store);
  ~PlanetSegments();
  PlanetSegments(const PlanetSegments&) = delete;
  PlanetSegments& operator=(const PlanetSegments&) = delete;

  EarthPlace Earth(double julianDateTt);
  Vector3 Saturn(double julianDateTt);
  Vector3 Saturn(double julianDateTt, Vector3& velocityAUPerDay);
  // How many granules its store has fitted so far, all bodies together
  // (for a view of a shared store, by all its threads).
  long long FittedGranules() const;

 private:
  // The granules it has taken from its store, found without the store's
  // lock.
  struct Taken;
  PlanetStore& Store();
  Taken& TakenGranules();
  OutsideTables outside_;
  PlanetStore* store_ = nullptr;
  std::unique_ptr<PlanetStore> own_;
  std::unique_ptr<Taken> taken_;
};

}  // namespace talven
