#include "ephemeris/precise/planets.h"

#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ephemeris/precise/chebyshev.h"
#include "planet_tables.h"  // generated

namespace talven {
namespace {

struct Tabulated {
  Vector3 position{};
  Vector3 velocityPerDay{};
};

// The shape of one body's series: the tables' and the fitted granules' alike.
struct Shape {
  const double* table;
  int granules;
  double days;
  int coefficients;
};
constexpr Shape earthShape{planet_tables::earthTable, planet_tables::earthGranules, planet_tables::earthGranuleDays,
                           planet_tables::earthCoefficients};
constexpr Shape sunShape{planet_tables::sunTable, planet_tables::sunGranules, planet_tables::sunGranuleDays,
                         planet_tables::sunCoefficients};
constexpr Shape saturnShape{planet_tables::saturnTable, planet_tables::saturnGranules,
                            planet_tables::saturnGranuleDays, planet_tables::saturnCoefficients};

// Granules further than this from the tables' start are never fitted (the
// index would leave a long long): some 4 million years either way.
constexpr double farthestGranule = 1e8;

// Whether a place is read with its velocity.
enum class Motion { Wanted, NotWanted };

void Evaluate(const double* c, int n, double days, double x, Tabulated& out, Motion motion) {
  for (int axis = 0; axis < 3; ++axis) {
    if (motion == Motion::NotWanted) {
      out.position[axis] = EvaluateChebyshevValue(c + axis * n, n, x);
      continue;
    }
    const ChebyshevValue v = EvaluateChebyshev(c + axis * n, n, x);
    out.position[axis] = v.value;
    out.velocityPerDay[axis] = v.derivative * 2 / days;
  }
}

// The place from the table; false outside it.
bool FromTable(const Shape& shape, double julianDate, Tabulated& out, Motion motion = Motion::Wanted) {
  const double offset = (julianDate - planet_tables::firstJulianDate) / shape.days;
  if (!(offset >= 0 && offset < shape.granules)) return false;
  const auto granule = static_cast<int>(offset);
  Evaluate(shape.table + static_cast<std::size_t>(granule) * 3 * shape.coefficients, shape.coefficients, shape.days,
           2 * (offset - granule) - 1, out, motion);
  return true;
}

EarthPlace EarthPlaceOf(const Tabulated& earth, const Tabulated& sun) {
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

// A store's granules of one body for the views of several threads: each
// granule fitted once, by the first view that asks for it and outside the
// lock, so that other granules are fitted and read meanwhile; a view that
// asks for one being fitted waits for it.
struct StoredBody {
  std::mutex turns;
  std::condition_variable fitted;
  std::unordered_map<long long, std::vector<double>> granules;
  std::unordered_set<long long> fitting;
  long long count = 0;
};

// One body's granules outside the table, fitted as moments ask for them, on
// the table's grid carried on, or taken from a store's.
class FittedBody {
 public:
  FittedBody(const Shape& shape, Vector3 (*theory)(double)) : shape_(shape), theory_(theory) {}

  // False beyond the farthest granule. `store` gives the granules this one
  // lacks.
  bool At(double julianDate, Tabulated& out, long long& fitted, StoredBody* store = nullptr) {
    const double offset = (julianDate - planet_tables::firstJulianDate) / shape_.days;
    if (!(std::fabs(offset) < farthestGranule)) return false;
    const double floor = std::floor(offset);
    const auto granule = static_cast<long long>(floor);
    if (granule != lastGranule_ || lastAt_ == noGranule) {
      if (const auto found = where_.find(granule); found != where_.end()) {
        lastAt_ = found->second;
      } else {
        lastAt_ = coefficients_.size();
        if (store == nullptr) {
          Fit(granule, coefficients_);
          ++fitted;
        } else {
          FromStore(*store, granule);
        }
        where_.emplace(granule, lastAt_);
      }
      lastGranule_ = granule;
    }
    Evaluate(coefficients_.data() + lastAt_, shape_.coefficients, shape_.days, 2 * (offset - floor) - 1, out,
             Motion::Wanted);
    return true;
  }

 private:
  static constexpr std::size_t noGranule = static_cast<std::size_t>(-1);

  void Fit(long long granule, std::vector<double>& coefficients) const {
    FitChebyshevGranule(theory_, planet_tables::firstJulianDate + static_cast<double>(granule) * shape_.days,
                        shape_.days, shape_.coefficients, coefficients);
  }

  // Appends the store's granule, fitting it there first if no view has.
  void FromStore(StoredBody& store, long long granule) {
    std::unique_lock lock(store.turns);
    store.fitted.wait(lock, [&] { return !store.fitting.contains(granule); });
    auto found = store.granules.find(granule);
    if (found == store.granules.end()) {
      store.fitting.insert(granule);
      lock.unlock();
      std::vector<double> coefficients;
      Fit(granule, coefficients);
      lock.lock();
      found = store.granules.emplace(granule, std::move(coefficients)).first;
      store.fitting.erase(granule);
      ++store.count;
      store.fitted.notify_all();
    }
    coefficients_.insert(coefficients_.end(), found->second.begin(), found->second.end());
  }

  Shape shape_;
  Vector3 (*theory_)(double);
  std::unordered_map<long long, std::size_t> where_;
  std::vector<double> coefficients_;
  long long lastGranule_ = 0;
  std::size_t lastAt_ = noGranule;
};

}  // namespace

EarthPlace EarthAt(double julianDateTt) {
  Tabulated earth, sun;
  if (!FromTable(earthShape, julianDateTt, earth) || !FromTable(sunShape, julianDateTt, sun)) {
    return EarthFromTheory(julianDateTt);
  }
  return EarthPlaceOf(earth, sun);
}

Vector3 SaturnAt(double julianDateTt) {
  Tabulated saturn;
  if (!FromTable(saturnShape, julianDateTt, saturn, Motion::NotWanted)) return SaturnFromTheory(julianDateTt);
  return saturn.position;
}

Vector3 SaturnAt(double julianDateTt, Vector3& velocityAUPerDay) {
  Tabulated saturn;
  if (FromTable(saturnShape, julianDateTt, saturn)) {
    velocityAUPerDay = saturn.velocityPerDay;
    return saturn.position;
  }
  velocityAUPerDay = SaturnVelocityFromTheory(julianDateTt);
  return SaturnFromTheory(julianDateTt);
}

struct PlanetSegments::Fitted {
  FittedBody earth{earthShape, EarthHeliocentricFromTheory};
  FittedBody sun{sunShape, SunBarycentricFromTheory};
  FittedBody saturn{saturnShape, SaturnFromTheory};
  long long granules = 0;
  // What the views of a store take from it.
  StoredBody earthStore, sunStore, saturnStore;
};

PlanetSegments::PlanetSegments(OutsideTables outside) : outside_(outside) {}
PlanetSegments::PlanetSegments(PlanetSegments& shared) : outside_(OutsideTables::FitAndKeep), shared_(&shared) {
  // The store's bodies are made (by the first view) before any view reads
  // them.
  const std::lock_guard turn(shared.turns_);
  shared.FittedBodies();
}
PlanetSegments::~PlanetSegments() = default;

PlanetSegments::Fitted& PlanetSegments::FittedBodies() {
  if (!fitted_) fitted_ = std::make_unique<Fitted>();
  return *fitted_;
}

long long PlanetSegments::FittedGranules() const {
  if (!fitted_) return 0;
  long long count = fitted_->granules;
  for (StoredBody* body : {&fitted_->earthStore, &fitted_->sunStore, &fitted_->saturnStore}) {
    const std::lock_guard turn(body->turns);
    count += body->count;
  }
  return count;
}

EarthPlace PlanetSegments::Earth(double julianDateTt) {
  Tabulated earth, sun;
  if (FromTable(earthShape, julianDateTt, earth) && FromTable(sunShape, julianDateTt, sun)) {
    return EarthPlaceOf(earth, sun);
  }
  if (outside_ == OutsideTables::FitAndKeep) {
    Fitted& own = FittedBodies();
    Fitted* store = shared_ != nullptr ? shared_->fitted_.get() : nullptr;
    if (own.earth.At(julianDateTt, earth, own.granules, store ? &store->earthStore : nullptr) &&
        own.sun.At(julianDateTt, sun, own.granules, store ? &store->sunStore : nullptr)) {
      return EarthPlaceOf(earth, sun);
    }
  }
  return EarthFromTheory(julianDateTt);
}

Vector3 PlanetSegments::Saturn(double julianDateTt) {
  Tabulated saturn;
  if (FromTable(saturnShape, julianDateTt, saturn, Motion::NotWanted)) return saturn.position;
  if (outside_ == OutsideTables::CallTheories) return SaturnFromTheory(julianDateTt);
  Vector3 velocityAUPerDay;
  return Saturn(julianDateTt, velocityAUPerDay);
}

Vector3 PlanetSegments::Saturn(double julianDateTt, Vector3& velocityAUPerDay) {
  Tabulated saturn;
  if (FromTable(saturnShape, julianDateTt, saturn)) {
    velocityAUPerDay = saturn.velocityPerDay;
    return saturn.position;
  }
  if (outside_ == OutsideTables::FitAndKeep) {
    Fitted& own = FittedBodies();
    Fitted* store = shared_ != nullptr ? shared_->fitted_.get() : nullptr;
    if (own.saturn.At(julianDateTt, saturn, own.granules, store ? &store->saturnStore : nullptr)) {
      velocityAUPerDay = saturn.velocityPerDay;
      return saturn.position;
    }
  }
  return SaturnAt(julianDateTt, velocityAUPerDay);
}

void PlanetSegments::FitAhead(Body body, std::int64_t count, double stepDays,
                              const std::function<double(std::int64_t)>& ttOf, const std::atomic<bool>& stop) {
  // Saturn is read at the moment itself (the light time's first pass) and a
  // light time earlier, 68 to 92 minutes.
  constexpr double shortestLightDays = 0.047, longestLightDays = 0.064;
  const double days = body == Body::EarthAndSun ? earthShape.days : saturnShape.days;
  for (std::int64_t k = 0; k < count && !stop.load(std::memory_order_relaxed);) {
    const double tt = ttOf(k);
    if (!std::isfinite(tt)) return;
    if (body == Body::EarthAndSun) {
      Earth(tt);
    } else {
      Vector3 velocity;
      for (const double before : {longestLightDays, shortestLightDays, 0.0}) Saturn(tt - before, velocity);
    }
    // On to about the first moment of the next granule.
    const double offset = (tt - planet_tables::firstJulianDate) / days;
    const double toNext = (std::floor(offset) + 1 - offset) * days;
    const double steps = stepDays > 0 ? std::floor(toNext / stepDays) : 1;
    k += steps >= 1 && steps < static_cast<double>(count) ? static_cast<std::int64_t>(steps) : 1;
  }
}

}  // namespace talven
