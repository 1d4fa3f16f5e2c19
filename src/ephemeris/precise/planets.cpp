#include "ephemeris/precise/planets.h"

#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ephemeris/precise/chebyshev.h"
#include "planet_tables.h"  // generated

namespace talven {
namespace {

// The shape of one body's series: the tables' and the fitted granules' alike.
struct Shape {
  const double* table;
  int granules;
  double days;
  int coefficients;
};

// The three bodies the planets' series hold, each a type of its own: its
// series' shape, its theory, and so its tables, granules, stores and places
// go with the type, and no body's can be passed for another's.
struct EarthBody {
  static constexpr Shape shape{planet_tables::earthTable, planet_tables::earthGranules,
                               planet_tables::earthGranuleDays, planet_tables::earthCoefficients};
  static Vector3 Theory(double julianDateTt) { return EarthHeliocentricFromTheory(julianDateTt); }
};
struct SunBody {
  static constexpr Shape shape{planet_tables::sunTable, planet_tables::sunGranules, planet_tables::sunGranuleDays,
                               planet_tables::sunCoefficients};
  static Vector3 Theory(double julianDateTt) { return SunBarycentricFromTheory(julianDateTt); }
};
struct SaturnBody {
  static constexpr Shape shape{planet_tables::saturnTable, planet_tables::saturnGranules,
                               planet_tables::saturnGranuleDays, planet_tables::saturnCoefficients};
  static Vector3 Theory(double julianDateTt) { return SaturnFromTheory(julianDateTt); }
};

// One body's place from its series.
template <typename Body>
struct Place {
  Vector3 position{};
  Vector3 velocityPerDay{};
};

// Granules further than this from the tables' start are never fitted (the
// index would leave a long long): some 4 million years either way.
constexpr double farthestGranule = 1e8;

// Whether a place is read with its velocity.
enum class Motion { Wanted, NotWanted };

template <typename Body>
void Evaluate(const double* c, double x, Place<Body>& out, Motion motion) {
  constexpr int n = Body::shape.coefficients;
  for (int axis = 0; axis < 3; ++axis) {
    if (motion == Motion::NotWanted) {
      out.position[axis] = EvaluateChebyshevValue(c + axis * n, n, x);
      continue;
    }
    const ChebyshevValue v = EvaluateChebyshev(c + axis * n, n, x);
    out.position[axis] = v.value;
    out.velocityPerDay[axis] = v.derivative * 2 / Body::shape.days;
  }
}

// The place from the table; false outside it.
template <typename Body>
bool FromTable(double julianDate, Place<Body>& out, Motion motion = Motion::Wanted) {
  constexpr Shape shape = Body::shape;
  const double offset = (julianDate - planet_tables::firstJulianDate) / shape.days;
  if (!(offset >= 0 && offset < shape.granules)) return false;
  const auto granule = static_cast<int>(offset);
  Evaluate(shape.table + static_cast<std::size_t>(granule) * 3 * shape.coefficients, 2 * (offset - granule) - 1, out,
           motion);
  return true;
}

EarthPlace EarthPlaceOf(const Place<EarthBody>& earth, const Place<SunBody>& sun) {
  EarthPlace place;
  place.heliocentricAU = earth.position;
  place.sunBarycentricAU = sun.position;
  for (int i = 0; i < 3; ++i) place.barycentricVelocityAUPerDay[i] = earth.velocityPerDay[i] + sun.velocityPerDay[i];
  return place;
}

// Saturn's velocity from its theory: the difference over a day, which the
// orbit's curvature (29 years a turn) leaves exact to a few mm/s.
Vector3 SaturnVelocityFromTheory(double julianDateTt) {
  const Vector3 later = SaturnFromTheory(julianDateTt + 0.5);
  const Vector3 earlier = SaturnFromTheory(julianDateTt - 0.5);
  return {later[0] - earlier[0], later[1] - earlier[1], later[2] - earlier[2]};
}

// One body's granules outside the table, on the table's grid carried on,
// for the threads of a run: a thread that asks for one being fitted waits
// for it. A granule, once kept, is never changed or moved (the map's
// elements stay where they are), so its coefficients are read without the
// lock.
template <typename Body>
class GranuleStore {
 public:
  // The coefficients of `granule`, fitted first if no thread has.
  const double* Granule(long long granule) {
    std::unique_lock lock(turns_);
    fitted_.wait(lock, [&] { return !fitting_.contains(granule); });
    auto found = granules_.find(granule);
    if (found == granules_.end()) {
      fitting_.insert(granule);
      lock.unlock();
      const double startJulianDate = planet_tables::firstJulianDate + static_cast<double>(granule) * Body::shape.days;
      std::vector<double> coefficients;
      FitChebyshevGranule(Body::Theory, startJulianDate, Body::shape.days, Body::shape.coefficients, coefficients);
      lock.lock();
      found = granules_.emplace(granule, std::move(coefficients)).first;
      fitting_.erase(granule);
      fitted_.notify_all();
    }
    return found->second.data();
  }

  long long Count() const {
    const std::lock_guard turn(turns_);
    return static_cast<long long>(granules_.size());
  }

 private:
  mutable std::mutex turns_;
  std::condition_variable fitted_;
  std::unordered_map<long long, std::vector<double>> granules_;
  std::unordered_set<long long> fitting_;
};

// One thread's granules of one body, taken from its store as moments ask
// for them and then found without the store's lock.
template <typename Body>
class HeldGranules {
 public:
  // False beyond the farthest granule.
  bool At(double julianDate, Place<Body>& out, GranuleStore<Body>& store) {
    const double offset = (julianDate - planet_tables::firstJulianDate) / Body::shape.days;
    if (!(std::fabs(offset) < farthestGranule)) return false;
    const double floor = std::floor(offset);
    const auto granule = static_cast<long long>(floor);
    if (granule != lastGranule_ || last_ == nullptr) {
      const auto [where, added] = taken_.try_emplace(granule, nullptr);
      if (added) where->second = store.Granule(granule);
      last_ = where->second;
      lastGranule_ = granule;
    }
    Evaluate(last_, 2 * (offset - floor) - 1, out, Motion::Wanted);
    return true;
  }

 private:
  std::unordered_map<long long, const double*> taken_;
  long long lastGranule_ = 0;
  const double* last_ = nullptr;
};

}  // namespace

EarthPlace EarthAt(double julianDateTt) {
  Place<EarthBody> earth;
  Place<SunBody> sun;
  if (!FromTable(julianDateTt, earth) || !FromTable(julianDateTt, sun)) return EarthFromTheory(julianDateTt);
  return EarthPlaceOf(earth, sun);
}

Vector3 SaturnAt(double julianDateTt) {
  Place<SaturnBody> saturn;
  if (!FromTable(julianDateTt, saturn, Motion::NotWanted)) return SaturnFromTheory(julianDateTt);
  return saturn.position;
}

Vector3 SaturnAt(double julianDateTt, Vector3& velocityAUPerDay) {
  Place<SaturnBody> saturn;
  if (FromTable(julianDateTt, saturn)) {
    velocityAUPerDay = saturn.velocityPerDay;
    return saturn.position;
  }
  velocityAUPerDay = SaturnVelocityFromTheory(julianDateTt);
  return SaturnFromTheory(julianDateTt);
}

struct PlanetStore::Bodies {
  GranuleStore<EarthBody> earth;
  GranuleStore<SunBody> sun;
  GranuleStore<SaturnBody> saturn;
};

PlanetStore::PlanetStore() : bodies_(std::make_unique<Bodies>()) {}
PlanetStore::~PlanetStore() = default;

long long PlanetStore::FittedGranules() const {
  return bodies_->earth.Count() + bodies_->sun.Count() + bodies_->saturn.Count();
}

struct PlanetSegments::Taken {
  HeldGranules<EarthBody> earth;
  HeldGranules<SunBody> sun;
  HeldGranules<SaturnBody> saturn;
};

PlanetSegments::PlanetSegments(OutsideTables outside) : outside_(outside) {}
PlanetSegments::PlanetSegments(PlanetStore& store) : outside_(OutsideTables::FitAndKeep), store_(&store) {}
PlanetSegments::~PlanetSegments() = default;

PlanetStore& PlanetSegments::Store() {
  if (store_ == nullptr) {
    own_ = std::make_unique<PlanetStore>();
    store_ = own_.get();
  }
  return *store_;
}

PlanetSegments::Taken& PlanetSegments::TakenGranules() {
  if (!taken_) taken_ = std::make_unique<Taken>();
  return *taken_;
}

long long PlanetSegments::FittedGranules() const { return store_ != nullptr ? store_->FittedGranules() : 0; }

EarthPlace PlanetSegments::Earth(double julianDateTt) {
  Place<EarthBody> earth;
  Place<SunBody> sun;
  if (FromTable(julianDateTt, earth) && FromTable(julianDateTt, sun)) return EarthPlaceOf(earth, sun);
  if (outside_ == OutsideTables::FitAndKeep) {
    PlanetStore::Bodies& store = *Store().bodies_;
    Taken& taken = TakenGranules();
    if (taken.earth.At(julianDateTt, earth, store.earth) && taken.sun.At(julianDateTt, sun, store.sun)) {
      return EarthPlaceOf(earth, sun);
    }
  }
  return EarthFromTheory(julianDateTt);
}

Vector3 PlanetSegments::Saturn(double julianDateTt) {
  Place<SaturnBody> saturn;
  if (FromTable(julianDateTt, saturn, Motion::NotWanted)) return saturn.position;
  if (outside_ == OutsideTables::CallTheories) return SaturnFromTheory(julianDateTt);
  Vector3 velocityAUPerDay;
  return Saturn(julianDateTt, velocityAUPerDay);
}

Vector3 PlanetSegments::Saturn(double julianDateTt, Vector3& velocityAUPerDay) {
  Place<SaturnBody> saturn;
  if (FromTable(julianDateTt, saturn)) {
    velocityAUPerDay = saturn.velocityPerDay;
    return saturn.position;
  }
  if (outside_ == OutsideTables::FitAndKeep &&
      TakenGranules().saturn.At(julianDateTt, saturn, Store().bodies_->saturn)) {
    velocityAUPerDay = saturn.velocityPerDay;
    return saturn.position;
  }
  return SaturnAt(julianDateTt, velocityAUPerDay);
}

void PlanetStore::FitAhead(Body body, std::int64_t count, double stepDays,
                           const std::function<double(std::int64_t)>& ttOf,
                           const std::function<bool()>& stopRequested) {
  // Saturn is read at the moment itself (the light time's first pass) and a
  // light time earlier, 68 to 92 minutes.
  constexpr double shortestLightDays = 0.047, longestLightDays = 0.064;
  const double days = body == Body::EarthAndSun ? EarthBody::shape.days : SaturnBody::shape.days;
  PlanetSegments view(*this);
  for (std::int64_t k = 0; k < count && !stopRequested();) {
    const double tt = ttOf(k);
    if (!std::isfinite(tt)) return;
    if (body == Body::EarthAndSun) {
      view.Earth(tt);
    } else {
      Vector3 velocity;
      for (const double before : {longestLightDays, shortestLightDays, 0.0}) view.Saturn(tt - before, velocity);
    }
    // On to about the first moment of the next granule.
    const double offset = (tt - planet_tables::firstJulianDate) / days;
    const double toNext = (std::floor(offset) + 1 - offset) * days;
    const double steps = stepDays > 0 ? std::floor(toNext / stepDays) : 1;
    k += steps >= 1 && steps < static_cast<double>(count) ? static_cast<std::int64_t>(steps) : 1;
  }
}

}  // namespace talven
