#include "planning/saturn_events.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <limits>
#include <utility>

#include "ephemeris/precise/precise_geometry.h"
#include "ephemeris/precise/ring_frame.h"
#include "ephemeris/precise/vectors.h"
#include "planning/event_search.h"

namespace talven {

namespace {

// Light's speed in astronomical units a day, for the aberration of the
// Sun's and Saturn's directions.
constexpr double kLightAUPerDay = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
// And in km a day, for the aberration of Saturn's own motion.
constexpr double kLightKmPerDay = ERFA_CMPS * ERFA_DAYSEC / 1000;
// Saturn's own events are scanned a day apart: the longitude from the Sun
// and the ring tilts turn slowly.
constexpr double kSaturnScanStepDays = 1.0;

// The Sun's and Saturn's directions as the Earth sees them, aberration
// included, on the J2000 ecliptic: sin and cos of Saturn's longitude less
// the Sun's.
std::pair<double, double> LongitudeFromSun(const PreciseEphemeris& e, SkySource& sky) {
  const EarthPlace earth = sky.Earth(e.julianDateTt);
  const Vector3 velocity = Scale(earth.barycentricVelocityAUPerDay, 1 / kLightAUPerDay);
  const Vector3 sun = Unit(Add(SunDirection(earth), velocity));
  const Vector3 saturn = Unit(Add(e.earthToSaturn, velocity));
  const double difference = EclipticLongitudeRad(saturn) - EclipticLongitudeRad(sun);
  return {std::sin(difference), std::cos(difference)};
}

}  // namespace

Vector3 SunDirection(const EarthPlace& earth) {
  return Unit({-earth.heliocentricAU[0], -earth.heliocentricAU[1], -earth.heliocentricAU[2]});
}

// Both as the model's tilt plus what the aberration changes of it, so that
// a made-up sky's tilts stand as they are given.
double AberratedRingTiltEarthDeg(const PreciseEphemeris& e) {
  // The light toward the Earth leaves along -u in the barycentre's frame,
  // along -(u + V/c) in Saturn's.
  const Vector3 seen = Unit(Add(e.earthToSaturn, Scale(e.saturnVelocityKmPerDay, 1 / kLightKmPerDay)));
  return e.ringTiltEarthDeg + RingTiltDeg(e.pole, seen) - RingTiltDeg(e.pole, e.earthToSaturn);
}

double AberratedRingTiltSunDeg(const PreciseEphemeris& e) {
  // The sunlight arrives along s in the barycentre's frame, along s - V/c
  // in Saturn's.
  const Vector3 lit = Unit(Sub(e.sunToSaturn, Scale(e.saturnVelocityKmPerDay, 1 / kLightKmPerDay)));
  return e.ringTiltSunDeg + RingTiltDeg(e.pole, lit) - RingTiltDeg(e.pole, e.sunToSaturn);
}

SaturnScanner::SaturnScanner(const EventQuery& query, SkySource& sky, std::vector<SkyEvent>& events)
    : query_(query), sky_(sky), events_(events) {
  longitude_ = Wanted(EventKind::Opposition) || Wanted(EventKind::SolarConjunction);
  rings_ = Wanted(EventKind::EarthRingCrossing) || Wanted(EventKind::SunRingCrossing);
  if (!longitude_ && !rings_) return;
  first_ = ScanGridMoment(query.firstJulianDateUt, kSaturnScanStepDays) - kSaturnScanStepDays;
  steps_ = static_cast<long long>(std::ceil((query.lastJulianDateUt - first_) / kSaturnScanStepDays)) + 1;
  previous_ = sky.At(first_);
  step_ = 1;
}

void SaturnScanner::AdvanceTo(double julianDateUt) {
  while (step_ <= steps_ && previous_.julianDateUt < julianDateUt) Step();
}

double SaturnScanner::Horizon() const {
  return step_ <= steps_ ? previous_.julianDateUt - kSaturnScanStepDays : std::numeric_limits<double>::infinity();
}

void SaturnScanner::Record(EventKind kind, double t) {
  if (Wanted(kind) && t >= query_.firstJulianDateUt && t <= query_.lastJulianDateUt) {
    events_.push_back(SkyEvent{t, EventBody::Saturn(), kind, true});
  }
}

double SaturnScanner::Root(const Measure& measure, double ta, double fa, double tb, double fb) {
  return FindRoot([&](double t) { return measure(sky_.At(t)); }, ta, fa, tb, fb);
}

void SaturnScanner::Step() {
  const Measure fromSun = [this](const PreciseEphemeris& e) { return LongitudeFromSun(e, sky_).first; };
  const Measure earthTilt = [](const PreciseEphemeris& e) { return AberratedRingTiltEarthDeg(e); };
  const Measure sunTilt = [](const PreciseEphemeris& e) { return AberratedRingTiltSunDeg(e); };
  const PreciseEphemeris current = sky_.At(first_ + static_cast<double>(step_) * kSaturnScanStepDays);
  ++step_;
  const double ta = previous_.julianDateUt;
  const double tb = current.julianDateUt;
  if (longitude_) {
    const double fa = fromSun(previous_);
    const double fb = fromSun(current);
    // The sine changes sign at opposition and at conjunction; the cosine
    // tells them apart, and a jump of the longitudes' wrap is neither.
    if ((fa < 0) != (fb < 0)) {
      const double t = Root(fromSun, ta, fa, tb, fb);
      const double cosine = LongitudeFromSun(sky_.At(t), sky_).second;
      Record(cosine < 0 ? EventKind::Opposition : EventKind::SolarConjunction, t);
    }
  }
  if (rings_) {
    for (const auto& [measure, kind] : {std::pair{&earthTilt, EventKind::EarthRingCrossing},
                                        std::pair{&sunTilt, EventKind::SunRingCrossing}}) {
      const double fa = (*measure)(previous_);
      const double fb = (*measure)(current);
      if ((fa < 0) != (fb < 0)) Record(kind, Root(*measure, ta, fa, tb, fb));
    }
  }
  previous_ = current;
}

}  // namespace talven
