#include "planning/sky_events.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "ephemeris/precise/globe.h"
#include "ephemeris/precise/precise_geometry.h"
#include "ephemeris/precise/ring_frame.h"
#include "ephemeris/precise/vectors.h"
#include "planning/event_search.h"

namespace talven {

namespace {

constexpr std::array<std::string_view, eventKindCount> kKindNames = {
    "transit-start",        "transit-end",          "shadow-start",     "shadow-end",
    "occultation-start",    "occultation-end",      "eclipse-start",    "eclipse-end",
    "elongation-east",      "elongation-west",      "conjunction-inferior", "conjunction-superior",
    "opposition",           "solar-conjunction",    "earth-ring-crossing",  "sun-ring-crossing",
};

// Where Saturn's own kinds start in EventKind, after every moon's.
constexpr std::ptrdiff_t kFirstSaturnKind = static_cast<std::ptrdiff_t>(EventKind::Opposition);
// Light's speed in astronomical units a day, for the aberration of the
// Sun's and Saturn's directions.
constexpr double kLightAUPerDay = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
// Saturn's own events are scanned a day apart: the longitude from the Sun
// and the ring tilts turn slowly.
constexpr double kSaturnScanStepDays = 1.0;
// How close a moon's path must come to the globe (or its shadow) between
// two scan moments before the closest approach is searched for a contact
// too short to show at the moments themselves: more than the moon moves in
// half a step.
constexpr double kGrazeRadii = 0.5;

// What decides the events of one moon at one moment: the globe's
// clearances, whose signs are the model's flags, and the offset along the
// rings' major axis on the sky (RingFrame), east positive, in equatorial
// radii.
struct MoonGeometry : GlobeClearance {
  double ringEastRadii = 0;
};

MoonGeometry MeasureMoon(const MoonPoints& points, const GlobeView& globe, const Vector3& ringMajorAxis) {
  return {globe.Measure(points), Dot(points.seenKm, ringMajorAxis) / saturnEquatorialRadiusKm};
}

// One scan moment: what the geometry of every moon needs, with the moons'
// velocities for interpolating between moments.
struct ScanMoment {
  double julianDateUt = 0;
  Vector3 earthToSaturn{};
  Vector3 sunToSaturn{};
  Vector3 pole{};
  Vector3 ringMajorAxis{};
  std::array<Vector3, preciseMoonCount> positionKm{};
  std::array<Vector3, preciseMoonCount> velocityKmPerDay{};
  // The light-time shifts of the tests from positionKm (PreciseMoon).
  std::array<Vector3, preciseMoonCount> seenShiftKm{};
  std::array<Vector3, preciseMoonCount> eclipseShiftKm{};
  std::array<Vector3, preciseMoonCount> shadowShiftKm{};
};

ScanMoment TakeMoment(const PreciseEphemeris& e) {
  ScanMoment m;
  m.julianDateUt = e.julianDateUt;
  m.earthToSaturn = e.earthToSaturn;
  m.sunToSaturn = e.sunToSaturn;
  m.pole = e.pole;
  m.ringMajorAxis = RingFrame(e).MajorAxis();
  for (int i = 0; i < preciseMoonCount; ++i) {
    m.positionKm[i] = e.moons[i].positionKm;
    m.velocityKmPerDay[i] = e.moons[i].velocityKmPerDay;
    m.seenShiftKm[i] = e.moons[i].seenShiftKm;
    m.eclipseShiftKm[i] = e.moons[i].eclipseShiftKm;
    m.shadowShiftKm[i] = e.moons[i].shadowShiftKm;
  }
  return m;
}

// The points of a moon's tests from its position and the shifts.
MoonPoints PointsOf(const Vector3& positionKm, const Vector3& seenShiftKm, const Vector3& eclipseShiftKm,
                    const Vector3& shadowShiftKm) {
  return {Add(positionKm, seenShiftKm), Add(positionKm, eclipseShiftKm), Add(positionKm, shadowShiftKm)};
}

// A moon between two scan moments: its position by the cubic that matches
// position and velocity at both ends (over a few minutes it is exact to
// well under a kilometre), the slowly turning directions and the small
// light-time shifts (a few hundred km at most) by straight interpolation.
MoonGeometry Between(const ScanMoment& a, const ScanMoment& b, int moon, double julianDateUt) {
  const double h = b.julianDateUt - a.julianDateUt;
  const double s = h > 0 ? (julianDateUt - a.julianDateUt) / h : 0;
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double h00 = 2 * s3 - 3 * s2 + 1;
  const double h10 = (s3 - 2 * s2 + s) * h;
  const double h01 = -2 * s3 + 3 * s2;
  const double h11 = (s3 - s2) * h;
  Vector3 position{};
  for (int k = 0; k < 3; ++k) {
    position[k] = h00 * a.positionKm[moon][k] + h10 * a.velocityKmPerDay[moon][k] + h01 * b.positionKm[moon][k] +
                  h11 * b.velocityKmPerDay[moon][k];
  }
  const auto mix = [s](const Vector3& x, const Vector3& y) { return Add(Scale(x, 1 - s), Scale(y, s)); };
  const auto blend = [&mix](const Vector3& x, const Vector3& y) { return Unit(mix(x, y)); };
  const MoonPoints points = PointsOf(position, mix(a.seenShiftKm[moon], b.seenShiftKm[moon]),
                                     mix(a.eclipseShiftKm[moon], b.eclipseShiftKm[moon]),
                                     mix(a.shadowShiftKm[moon], b.shadowShiftKm[moon]));
  const GlobeView globe(blend(a.earthToSaturn, b.earthToSaturn), blend(a.sunToSaturn, b.sunToSaturn),
                        blend(a.pole, b.pole));
  return MeasureMoon(points, globe, blend(a.ringMajorAxis, b.ringMajorAxis));
}

// The moons' events between scan moments, from three moments at a time.
class MoonScanner {
 public:
  MoonScanner(const EventQuery& query, std::vector<SkyEvent>& events) : query_(query), events_(events) {}

  void Add(const ScanMoment& moment) {
    moments_[count_ % 3] = moment;
    const ScanMoment& m = moments_[count_ % 3];
    const GlobeView globe(m.earthToSaturn, m.sunToSaturn, m.pole);
    for (int moon = 0; moon < preciseMoonCount; ++moon) {
      if (!query_.moons[moon]) continue;
      geometry_[count_ % 3][moon] =
          MeasureMoon(PointsOf(m.positionKm[moon], m.seenShiftKm[moon], m.eclipseShiftKm[moon], m.shadowShiftKm[moon]),
                      globe, m.ringMajorAxis);
      if (count_ >= 1) Segment(moon);
      if (count_ >= 2) Turn(moon);
    }
    ++count_;
  }

 private:
  using Field = double MoonGeometry::*;
  static constexpr Field kContactFields[] = {&MoonGeometry::earthClearanceRadii, &MoonGeometry::sunClearanceRadii,
                                             &MoonGeometry::shadowClearanceRadii};

  const ScanMoment& Moment(int back) const { return moments_[(count_ - back) % 3]; }
  const MoonGeometry& Geometry(int back, int moon) const { return geometry_[(count_ - back) % 3][moon]; }

  // The moon's geometry at any moment of the last two steps.
  MoonGeometry At(int moon, double julianDateUt) const {
    const ScanMoment& middle = Moment(1);
    if (count_ >= 2 && julianDateUt < middle.julianDateUt) return Between(Moment(2), middle, moon, julianDateUt);
    return Between(middle, Moment(0), moon, julianDateUt);
  }

  // Sign changes within the last step.
  void Segment(int moon) {
    const MoonGeometry& a = Geometry(1, moon);
    const MoonGeometry& b = Geometry(0, moon);
    const double ta = Moment(1).julianDateUt;
    const double tb = Moment(0).julianDateUt;
    for (Field field : kContactFields) {
      if ((a.*field < 0) != (b.*field < 0)) Contact(moon, field, ta, a.*field, tb, b.*field);
    }
    if ((a.ringEastRadii < 0) != (b.ringEastRadii < 0)) {
      const double t = Root(moon, &MoonGeometry::ringEastRadii, ta, a.ringEastRadii, tb, b.ringEastRadii);
      const MoonGeometry g = At(moon, t);
      Record(moon, g.beyondFromEarthRadii < 0 ? EventKind::ConjunctionInferior : EventKind::ConjunctionSuperior, t,
             !g.Occulted() && !g.Eclipsed());
    }
  }

  // A turn at the middle one of the last three moments: an elongation, or
  // a close approach to the globe or its shadow that may hide a contact.
  void Turn(int moon) {
    const MoonGeometry& a = Geometry(2, moon);
    const MoonGeometry& b = Geometry(1, moon);
    const MoonGeometry& c = Geometry(0, moon);
    const double ta = Moment(2).julianDateUt;
    const double tc = Moment(0).julianDateUt;
    for (Field field : kContactFields) {
      if (!(a.*field > b.*field && b.*field <= c.*field && b.*field > 0 && c.*field > 0 && b.*field < kGrazeRadii)) {
        continue;
      }
      const auto [t, least] = FindMinimum([&](double x) { return At(moon, x).*field; }, ta, tc);
      if (least >= 0) continue;
      Contact(moon, field, ta, a.*field, t, least);
      Contact(moon, field, t, least, tc, c.*field);
    }
    const double sign = a.ringEastRadii < b.ringEastRadii && b.ringEastRadii >= c.ringEastRadii   ? -1
                        : a.ringEastRadii > b.ringEastRadii && b.ringEastRadii <= c.ringEastRadii ? 1
                                                                                                  : 0;
    if (sign == 0) return;
    const auto [t, value] = FindMinimum([&](double x) { return sign * At(moon, x).ringEastRadii; }, ta, tc);
    const double east = sign * value;
    if ((sign < 0) != (east > 0)) return;  // a turn on the wrong side is no elongation
    const MoonGeometry g = At(moon, t);
    Record(moon, east > 0 ? EventKind::ElongationEast : EventKind::ElongationWest, t, !g.Occulted() && !g.Eclipsed());
  }

  double Root(int moon, Field field, double ta, double fa, double tb, double fb) const {
    return FindRoot([&](double x) { return At(moon, x).*field; }, ta, fa, tb, fb);
  }

  // The contact where the clearance `field` changes sign between ta and tb.
  void Contact(int moon, Field field, double ta, double fa, double tb, double fb) {
    const double t = Root(moon, field, ta, fa, tb, fb);
    const MoonGeometry g = At(moon, t);
    const bool start = fb < fa;
    if (field == &MoonGeometry::earthClearanceRadii) {
      if (g.beyondFromEarthRadii < 0) {
        Record(moon, start ? EventKind::TransitStart : EventKind::TransitEnd, t, true);
      } else {
        // The moon goes behind the limb, or comes out, unseen while it is
        // in the shadow.
        Record(moon, start ? EventKind::OccultationStart : EventKind::OccultationEnd, t, !g.Eclipsed());
      }
    } else if (field == &MoonGeometry::shadowClearanceRadii) {
      Record(moon, start ? EventKind::ShadowStart : EventKind::ShadowEnd, t, true);
    } else if (g.beyondFromSunRadii > 0) {
      // The Sun's clearance on the sunward side is the shadow's, above.
      Record(moon, start ? EventKind::EclipseStart : EventKind::EclipseEnd, t, !g.Occulted());
    }
  }

  void Record(int moon, EventKind kind, double t, bool seen) {
    if (!query_.kinds[static_cast<int>(kind)]) return;
    if (t < query_.firstJulianDateUt || t > query_.lastJulianDateUt) return;
    events_.push_back(SkyEvent{t, moon, kind, seen});
  }

  const EventQuery& query_;
  std::vector<SkyEvent>& events_;
  std::array<ScanMoment, 3> moments_{};
  std::array<std::array<MoonGeometry, preciseMoonCount>, 3> geometry_{};
  long long count_ = 0;
};

// The Sun's and Saturn's directions as the Earth sees them, aberration
// included, on the J2000 ecliptic: sin and cos of Saturn's longitude less
// the Sun's.
std::pair<double, double> LongitudeFromSun(const PreciseEphemeris& e) {
  double heliocentric[2][3];
  double barycentric[2][3];
  eraEpv00(ERFA_DJ00, e.julianDateTt - ERFA_DJ00, heliocentric, barycentric);
  const Vector3 velocity = Scale({barycentric[1][0], barycentric[1][1], barycentric[1][2]}, 1 / kLightAUPerDay);
  const Vector3 sun = Unit(Add(SunDirection(e.julianDateTt), velocity));
  const Vector3 saturn = Unit(Add(e.earthToSaturn, velocity));
  const double difference = EclipticLongitudeRad(saturn) - EclipticLongitudeRad(sun);
  return {std::sin(difference), std::cos(difference)};
}

void FindSaturnEvents(const EventQuery& query, SkySource& sky, std::vector<SkyEvent>& events) {
  const auto wanted = [&](EventKind kind) { return query.kinds[static_cast<int>(kind)]; };
  const bool longitude = wanted(EventKind::Opposition) || wanted(EventKind::SolarConjunction);
  const bool rings = wanted(EventKind::EarthRingCrossing) || wanted(EventKind::SunRingCrossing);
  if (!longitude && !rings) return;
  const auto record = [&](EventKind kind, double t) {
    if (wanted(kind) && t >= query.firstJulianDateUt && t <= query.lastJulianDateUt) {
      events.push_back(SkyEvent{t, saturnItself, kind, true});
    }
  };
  using Measure = std::function<double(const PreciseEphemeris&)>;
  const Measure fromSun = [](const PreciseEphemeris& e) { return LongitudeFromSun(e).first; };
  const Measure earthTilt = [](const PreciseEphemeris& e) { return e.ringTiltEarthDeg; };
  const Measure sunTilt = [](const PreciseEphemeris& e) { return e.ringTiltSunDeg; };
  const auto root = [&](const Measure& measure, double ta, double fa, double tb, double fb) {
    return FindRoot([&](double t) { return measure(sky.At(t)); }, ta, fa, tb, fb);
  };

  const double first = query.firstJulianDateUt - kSaturnScanStepDays;
  const auto steps = static_cast<long long>(
      std::ceil((query.lastJulianDateUt - first) / kSaturnScanStepDays)) + 1;
  PreciseEphemeris previous = sky.At(first);
  for (long long k = 1; k <= steps; ++k) {
    const PreciseEphemeris current = sky.At(first + static_cast<double>(k) * kSaturnScanStepDays);
    const double ta = previous.julianDateUt;
    const double tb = current.julianDateUt;
    if (longitude) {
      const double fa = fromSun(previous);
      const double fb = fromSun(current);
      // The sine changes sign at opposition and at conjunction; the cosine
      // tells them apart, and a jump of the longitudes' wrap is neither.
      if ((fa < 0) != (fb < 0)) {
        const double t = root(fromSun, ta, fa, tb, fb);
        const double cosine = LongitudeFromSun(sky.At(t)).second;
        record(cosine < 0 ? EventKind::Opposition : EventKind::SolarConjunction, t);
      }
    }
    if (rings) {
      for (const auto& [measure, kind] : {std::pair{&earthTilt, EventKind::EarthRingCrossing},
                                          std::pair{&sunTilt, EventKind::SunRingCrossing}}) {
        const double fa = (*measure)(previous);
        const double fb = (*measure)(current);
        if ((fa < 0) != (fb < 0)) record(kind, root(*measure, ta, fa, tb, fb));
      }
    }
    previous = current;
  }
}

}  // namespace

std::string_view EventKindName(EventKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

std::optional<EventKind> ParseEventKind(std::string_view name) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == name) return static_cast<EventKind>(i);
  }
  return std::nullopt;
}

Vector3 SunDirection(double julianDateTt) {
  double heliocentric[2][3];
  double barycentric[2][3];
  eraEpv00(ERFA_DJ00, julianDateTt - ERFA_DJ00, heliocentric, barycentric);
  return Unit({-heliocentric[0][0], -heliocentric[0][1], -heliocentric[0][2]});
}

std::vector<SkyEvent> FindEvents(const EventQuery& query, SkySource& sky) {
  std::vector<SkyEvent> events;
  const bool anyMoon = std::find(query.moons.begin(), query.moons.end(), true) != query.moons.end();
  const bool anyMoonKind =
      std::any_of(query.kinds.begin(), query.kinds.begin() + kFirstSaturnKind, [](bool k) { return k; });
  if (anyMoon && anyMoonKind) {
    // One step either side, so that a turn or a sign change at either end
    // of the range is bracketed.
    const double first = query.firstJulianDateUt - scanStepDays;
    const auto steps =
        static_cast<long long>(std::ceil((query.lastJulianDateUt - first) / scanStepDays)) + 2;
    MoonScanner scanner(query, events);
    sky.StartSeries(first, scanStepDays);
    for (long long k = 0; k < steps; ++k) scanner.Add(TakeMoment(sky.Next()));
  }
  FindSaturnEvents(query, sky, events);
  std::sort(events.begin(), events.end(), [](const SkyEvent& a, const SkyEvent& b) {
    return std::tie(a.julianDateUt, a.moon, a.kind) < std::tie(b.julianDateUt, b.moon, b.kind);
  });
  return events;
}

}  // namespace talven
