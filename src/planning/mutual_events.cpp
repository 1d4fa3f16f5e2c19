#include "planning/mutual_events.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ephemeris/precise/globe.h"
#include "planning/event_search.h"
#include "planning/site_place.h"

namespace talven {

namespace {

constexpr double kLightKmPerDay = 299792.458 * 86400.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kPairCount = preciseMoonCount * (preciseMoonCount - 1) / 2;
// How fast the Earth's line of sight to Saturn and the Sun's direction
// from it can turn: the Earth's and Saturn's speeds across at least 8 AU,
// under 0.003 rad a day, with room.
constexpr double kTurnRadPerDay = 0.01;
// The longest a pair is left unscreened, so that the slow terms of the
// screen (the distances to the Earth and the Sun, the site's parallax)
// barely move meanwhile.
constexpr double kLongestQuietDays = 1;

struct Pair {
  int a = 0;
  int b = 1;
};

constexpr std::array<Pair, kPairCount> MakePairs() {
  std::array<Pair, kPairCount> pairs{};
  int n = 0;
  for (int a = 0; a < preciseMoonCount; ++a) {
    for (int b = a + 1; b < preciseMoonCount; ++b) pairs[n++] = {a, b};
  }
  return pairs;
}
constexpr std::array<Pair, kPairCount> kPairs = MakePairs();

Vector3 Across(const Vector3& v, const Vector3& axis) { return Sub(v, Scale(axis, Dot(v, axis))); }

// The least distance over [0, stepDays] of a point at p moving at v.
double LeastAhead(const Vector3& p, const Vector3& v, double stepDays) {
  const double vv = Dot(v, v);
  const double t = vv > 0 ? std::clamp(-Dot(p, v) / vv, 0.0, stepDays) : 0.0;
  return Norm(Add(p, Scale(v, t)));
}

// What one of a pair's events measures at a moment: how far apart, and how
// far apart the edges' contact would be.
struct PairMeasure {
  double separationKm = 0;
  double contactKm = 0;
};

PairMeasure Measure(const MutualMoment& m, int a, int b, MutualKind kind) {
  if (kind == MutualKind::Occultation) {
    const PairOccultation g = OccultationOf(m, a, b);
    return {g.separationKm, g.frontRadiusKm + g.backRadiusKm};
  }
  const PairEclipse g = EclipseOf(m, a, b);
  return {g.separationKm, g.penumbraRadiusKm + g.targetRadiusKm};
}

// The moments a track followed, as one function of time.
class TrackSky {
 public:
  explicit TrackSky(const std::vector<MutualMoment>& moments) : moments_(moments) {}
  MutualMoment At(double julianDateUt) const {
    const auto after = std::upper_bound(moments_.begin(), moments_.end(), julianDateUt,
                                        [](double t, const MutualMoment& m) { return t < m.julianDateUt; });
    if (after == moments_.begin()) return moments_.front();
    if (after == moments_.end()) return moments_.back();
    const MutualMoment& before = *(after - 1);
    if (before.julianDateUt == julianDateUt) return before;
    return MutualBetween(before, *after, julianDateUt);
  }

 private:
  const std::vector<MutualMoment>& moments_;
};

}  // namespace

MutualScanner::MutualScanner(const std::array<bool, preciseMoonCount>& moons, bool occultations, bool eclipses) {
  for (const auto [a, b] : kPairs) {
    if (!moons[a] && !moons[b]) continue;
    for (const MutualKind kind : {MutualKind::Occultation, MutualKind::Eclipse}) {
      if (!(kind == MutualKind::Occultation ? occultations : eclipses)) continue;
      Track& track = tracks_.emplace_back();
      track.a = a;
      track.b = b;
      track.kind = kind;
    }
  }
}

// Straight motion from m over the step, against the contact distance with
// margins: the curve of the two orbits over the step (at most half their
// accelerations times the step squared), what the light-time terms the
// straight motion leaves out can move the eclipse's caster (the two moons'
// and Saturn's speeds over the light time between them), and the growth of
// the nearer disc by its nearness, a few parts in a thousand.
MutualScanner::Screened MutualScanner::Near(const MutualMoment& m, int a, int b, MutualKind kind,
                                            double stepDays) const {
  const bool eclipse = kind == MutualKind::Eclipse;
  {
    // A first look from what PrepareMoon worked out for each moon, across the
    // Earth's line of sight (the very vectors of the test below) or across
    // the Sun's direction from Saturn, with every term of the test below at
    // its largest: a pair it puts out of reach is out of reach there too.
    // The eclipse's axis through the caster stands off the Sun's direction
    // by at most the caster's distance from Saturn over Saturn's from the
    // Sun, which moves a vector's part across it by up to twice that angle
    // times its length.
    const MoonScreen& ma = moons_[a];
    const MoonScreen& mb = moons_[b];
    const Vector3 across = eclipse ? Sub(ma.acrossSun, mb.acrossSun) : Sub(ma.acrossSight, mb.acrossSight);
    const Vector3 moving =
        eclipse ? Sub(ma.movingAcrossSun, mb.movingAcrossSun) : Sub(ma.movingAcrossSight, mb.movingAcrossSight);
    const double apartKm = ma.distanceKm + mb.distanceKm;
    const double radiiKm = preciseMoonRadiusKm[a] + preciseMoonRadiusKm[b];
    double reachKm = radiiKm + 0.6 * (ma.accelerationKmPerDay2 + mb.accelerationKmPerDay2) * stepDays * stepDays + 2 +
                     0.01 * radiiKm + 2 * observerKm_ * apartKm / m.earthSaturnKm + Norm(moving) * stepDays;
    if (eclipse) {
      const double tilt = m.sunSaturnKm > 0 ? 2.02 * std::max(ma.distanceKm, mb.distanceKm) / m.sunSaturnKm : 0;
      reachKm += apartKm * tanSunRadius_ * 1.01 +
                 2 * (ma.speedKmPerDay + mb.speedKmPerDay + saturnSpeedKmPerDay_) * apartKm / kLightKmPerDay +
                 tilt * (apartKm + ma.shiftKm + mb.shiftKm) + tilt * (ma.speedKmPerDay + mb.speedKmPerDay) * stepDays;
    }
    if (Dot(across, across) > reachKm * reachKm) {
      // How long the first look stays false from here: the separation
      // across closes at most at the two moons' speeds and the line's
      // turn times their distance, and the reach grows with its terms,
      // each slow beside that (a moon's speed and acceleration vary by a
      // fifth at most along its orbit, Hyperion's). So at one and a half
      // times their speeds, with the terms of the reach that follow their
      // accelerations and distances allowed to double.
      const double rateKmPerDay = 1.5 * (ma.speedKmPerDay + mb.speedKmPerDay) +
                                  2 * (ma.accelerationKmPerDay2 + mb.accelerationKmPerDay2) * stepDays +
                                  2 * kTurnRadPerDay * (apartKm + ma.shiftKm + mb.shiftKm);
      double slackKm = 0.6 * (ma.accelerationKmPerDay2 + mb.accelerationKmPerDay2) * stepDays * stepDays +
                       2 * observerKm_ * apartKm / m.earthSaturnKm;
      if (eclipse) {
        slackKm += 2 * (ma.speedKmPerDay + mb.speedKmPerDay + saturnSpeedKmPerDay_) * apartKm / kLightKmPerDay;
      }
      const double quietDays = (Norm(across) - reachKm - slackKm) / rateKmPerDay;
      return {false, std::clamp(quietDays, 0.0, kLongestQuietDays)};
    }
  }
  const Vector3& pa = m.positionKm[a];
  const Vector3& pb = m.positionKm[b];
  const Vector3 apart = Sub(pa, pb);
  const double radiiKm = preciseMoonRadiusKm[a] + preciseMoonRadiusKm[b];
  // The observer's parallax, which the straight motion below leaves out:
  // the site's offset times the two moons' difference of distance over
  // Saturn's.
  double marginKm = 0.6 * (moons_[a].accelerationKmPerDay2 + moons_[b].accelerationKmPerDay2) * stepDays * stepDays +
                    2 + 0.01 * radiiKm + 2 * observerKm_ * Norm(apart) / m.earthSaturnKm;
  // The eclipse's along the light from the Sun through the moon nearer it.
  const Vector3& axis = !eclipse                            ? m.earthToSaturn
                        : Dot(apart, m.sunToSaturn) <= 0 ? moons_[a].sunlight
                                                            : moons_[b].sunlight;
  const Vector3 across = Across(Add(apart, Sub(m.seenShiftKm[a], m.seenShiftKm[b])), axis);
  const Vector3 moving = Across(Sub(m.velocityKmPerDay[a], m.velocityKmPerDay[b]), axis);
  double contactKm = radiiKm;
  if (eclipse) {
    const double apartKm = Norm(apart);
    contactKm += apartKm * tanSunRadius_ * 1.01;
    marginKm += 2 * (moons_[a].speedKmPerDay + moons_[b].speedKmPerDay + saturnSpeedKmPerDay_) * apartKm /
                kLightKmPerDay;
  }
  const double reachKm = contactKm + marginKm;
  // Most steps are decided here: the pair is farther apart than it can
  // close in a step.
  const double quickKm = reachKm + Norm(moving) * stepDays;
  if (Dot(across, across) > quickKm * quickKm) return {};
  return {LeastAhead(across, moving, stepDays) < reachKm, 0};
}

void MutualScanner::Prepare(const MutualMoment& m) {
  tanSunRadius_ = std::tan(m.sunRadiusRad);
  observerKm_ = Norm(m.observerKm);
  saturnSpeedKmPerDay_ = Norm(m.saturnVelocityKmPerDay);
}

void MutualScanner::PrepareMoon(const MutualMoment& m, int moon) {
  MoonScreen& screen = moons_[moon];
  const Vector3& v = m.velocityKmPerDay[moon];
  screen.accelerationKmPerDay2 = Dot(v, v) / Norm(m.positionKm[moon]);
  screen.speedKmPerDay = Norm(v);
  screen.sunlight =
      m.sunSaturnKm > 0 ? Unit(Add(Scale(m.sunToSaturn, m.sunSaturnKm), m.positionKm[moon])) : m.sunToSaturn;
  screen.distanceKm = Norm(m.positionKm[moon]);
  screen.shiftKm = Norm(m.seenShiftKm[moon]);
  const Vector3 seen = Add(m.positionKm[moon], m.seenShiftKm[moon]);
  screen.acrossSight = Across(seen, m.earthToSaturn);
  screen.movingAcrossSight = Across(v, m.earthToSaturn);
  screen.acrossSun = Across(seen, m.sunToSaturn);
  screen.movingAcrossSun = Across(v, m.sunToSaturn);
}

void MutualScanner::Scan(const MutualMoment& moment, const std::function<void(const MutualEvent&)>& found) {
  if (started_) {
    const double stepDays = moment.julianDateUt - previous_.julianDateUt;
    const double now = previous_.julianDateUt;
    stepPrepared_ = false;
    prepared_.fill(false);
    for (Track& track : tracks_) {
      // Most steps of most pairs end here, without a look.
      if (!track.open && now < track.quietUntilJulianDateUt && stepDays <= track.quietStepDays) continue;
      if (!stepPrepared_) {
        Prepare(previous_);
        stepPrepared_ = true;
      }
      for (const int moon : {track.a, track.b}) {
        if (!prepared_[moon]) {
          PrepareMoon(previous_, moon);
          prepared_[moon] = true;
        }
      }
      const Screened screened = Near(previous_, track.a, track.b, track.kind, stepDays);
      if (screened.near) {
        if (!track.open) {
          track.open = true;
          ++openTracks_;
          track.moments.clear();
          track.moments.push_back(previous_);
        }
        track.moments.push_back(moment);
        continue;
      }
      track.quietUntilJulianDateUt = now + screened.quietDays;
      track.quietStepDays = stepDays;
      if (track.open) Close(track, found);
    }
  }
  previous_ = moment;
  started_ = true;
}

void MutualScanner::Finish(const std::function<void(const MutualEvent&)>& found) {
  for (Track& track : tracks_) {
    if (track.open) Close(track, found);
  }
}

double MutualScanner::Horizon() const {
  double horizon = started_ ? previous_.julianDateUt : -kInfinity;
  if (openTracks_ == 0) return horizon;
  for (const Track& track : tracks_) {
    if (track.open) horizon = std::min(horizon, track.moments.front().julianDateUt);
  }
  return horizon;
}

void MutualScanner::Close(Track& track, const std::function<void(const MutualEvent&)>& found) {
  track.open = false;
  --openTracks_;
  const int a = track.a;
  const int b = track.b;
  const MutualKind kind = track.kind;
  const std::vector<MutualMoment>& moments = track.moments;
  const TrackSky sky(moments);
  const auto separation = [&](double t) { return Measure(sky.At(t), a, b, kind).separationKm; };
  const auto clearance = [&](double t) {
    const PairMeasure p = Measure(sky.At(t), a, b, kind);
    return p.separationKm - p.contactKm;
  };
  // The closest of the moments followed, then the closest approach within
  // a step either side of it.
  std::size_t closest = 0;
  double least = kInfinity;
  for (std::size_t i = 0; i < moments.size(); ++i) {
    const double s = Measure(moments[i], a, b, kind).separationKm;
    if (s < least) {
      least = s;
      closest = i;
    }
  }
  const double from = moments[closest == 0 ? 0 : closest - 1].julianDateUt;
  const double to = moments[std::min(closest + 1, moments.size() - 1)].julianDateUt;
  const double maximum = FindMinimum(separation, from, to).first;
  const double atMaximum = clearance(maximum);
  if (atMaximum >= 0) return;

  MutualEvent event;
  event.kind = kind;
  event.maximumJulianDateUt = maximum;
  const double start = moments.front().julianDateUt;
  const double end = moments.back().julianDateUt;
  const double atStart = clearance(start);
  const double atEnd = clearance(end);
  event.firstJulianDateUt = atStart > 0 ? FindRoot(clearance, start, atStart, maximum, atMaximum) : -kInfinity;
  event.lastJulianDateUt = atEnd > 0 ? FindRoot(clearance, maximum, atMaximum, end, atEnd) : kInfinity;

  const MutualMoment m = sky.At(maximum);
  if (kind == MutualKind::Occultation) {
    const PairOccultation g = OccultationOf(m, a, b);
    event.moon = g.back;
    event.by = g.front;
    event.type = OccultationType(g);
    event.share = CoveredShare(g);
  } else {
    const PairEclipse g = EclipseOf(m, a, b);
    event.moon = g.target;
    event.by = g.caster;
    event.type = EclipseType(g);
    event.share = EclipsedShare(g);
  }
  event.magnitudeDrop = CombinedMagnitudeDrop(m.magnitude[event.moon], m.magnitude[event.by], event.share);
  const GlobeView globe(m.earthToSaturn, m.sunToSaturn, m.pole);
  const Vector3& place = m.positionKm[event.moon];
  const GlobeClearance c = globe.Measure({Add(place, m.seenShiftKm[event.moon]),
                                          Add(place, m.eclipseShiftKm[event.moon]),
                                          Add(place, m.shadowShiftKm[event.moon])});
  event.seen = !c.Occulted() && !c.Eclipsed();
  found(event);
}

void FindMutualEvents(double firstJulianDateUt, double lastJulianDateUt,
                      const std::array<bool, preciseMoonCount>& moons, bool occultations, bool eclipses,
                      SkySource& sky, const std::function<void(const MutualEvent&)>& found,
                      const std::optional<ObserverSite>& site) {
  std::optional<SitePlace> observer;
  if (site) observer.emplace(*site);
  std::vector<MutualEvent> pending;
  const auto keep = [&](const MutualEvent& e) {
    const bool inside = (e.firstJulianDateUt >= firstJulianDateUt && e.firstJulianDateUt <= lastJulianDateUt) ||
                        (e.maximumJulianDateUt >= firstJulianDateUt && e.maximumJulianDateUt <= lastJulianDateUt) ||
                        (e.lastJulianDateUt >= firstJulianDateUt && e.lastJulianDateUt <= lastJulianDateUt);
    if (inside) pending.push_back(e);
  };
  const auto release = [&](double before) {
    std::sort(pending.begin(), pending.end(), [](const MutualEvent& x, const MutualEvent& y) {
      return x.firstJulianDateUt < y.firstJulianDateUt;
    });
    auto end = pending.begin();
    while (end != pending.end() && end->firstJulianDateUt < before) found(*end++);
    pending.erase(pending.begin(), end);
  };
  MutualScanner scanner(moons, occultations, eclipses);
  const double first = firstJulianDateUt - scanStepDays;
  const auto steps = static_cast<long long>(std::ceil((lastJulianDateUt - first) / scanStepDays)) + 2;
  sky.StartSeries(first, scanStepDays);
  for (long long k = 0; k < steps; ++k) {
    const PreciseEphemeris& e = sky.Next();
    scanner.Scan(TakeMutualMoment(e, observer ? observer->FromEarthCentreKm(e.julianDateUt, e.julianDateTt) : Vector3{}), keep);
    release(scanner.Horizon());
  }
  scanner.Finish(keep);
  release(kInfinity);
}

std::vector<MutualEvent> FindMutualEvents(double firstJulianDateUt, double lastJulianDateUt,
                                          const std::array<bool, preciseMoonCount>& moons, bool occultations,
                                          bool eclipses, SkySource& sky, const std::optional<ObserverSite>& site) {
  std::vector<MutualEvent> events;
  FindMutualEvents(
      firstJulianDateUt, lastJulianDateUt, moons, occultations, eclipses, sky,
      [&events](const MutualEvent& e) { events.push_back(e); }, site);
  return events;
}

}  // namespace talven
