#include "planning/sky_events.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <tuple>

#include "ephemeris/precise/globe.h"
#include "ephemeris/precise/precise_geometry.h"
#include "ephemeris/precise/ring_frame.h"
#include "ephemeris/precise/vectors.h"
#include "planning/event_search.h"
#include "planning/mutual_events.h"

namespace talven {

namespace {

constexpr std::array<std::string_view, 7> kContactNames = {"first",  "second",  "centre", "third",
                                                            "fourth", "maximum", "last"};

constexpr std::array<std::string_view, eventKindCount> kKindNames = {
    "transit-start",        "transit-end",          "shadow-start",     "shadow-end",
    "occultation-start",    "occultation-end",      "eclipse-start",    "eclipse-end",
    "elongation-east",      "elongation-west",      "conjunction-inferior", "conjunction-superior",
    "mutual-occultation",   "mutual-eclipse",
    "opposition",           "solar-conjunction",    "earth-ring-crossing",  "sun-ring-crossing",
};

// Where Saturn's own kinds start in EventKind, after every moon's.
constexpr std::ptrdiff_t kFirstSaturnKind = static_cast<std::ptrdiff_t>(EventKind::Opposition);
// Light's speed in astronomical units a day, for the aberration of the
// Sun's and Saturn's directions.
constexpr double kLightAUPerDay = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
// And in km a day, for the aberration of Saturn's own motion.
constexpr double kLightKmPerDay = ERFA_CMPS * ERFA_DAYSEC / 1000;
// Saturn's own events are scanned a day apart: the longitude from the Sun
// and the ring tilts turn slowly.
constexpr double kSaturnScanStepDays = 1.0;
// How close a moon's path must come to the globe (or its shadow) between
// two scan moments before the closest approach is searched for a contact
// too short to show at the moments themselves: more than the moon moves in
// half a step.
constexpr double kGrazeRadii = 0.5;

// The disc contacts' tests, and what a clearance of each measures.
enum class Test { Earth, Sun, Shadow };
enum class Role { Least, Centre, Greatest };

// What decides the events of one moon at one moment: the globe's
// clearances, whose signs are the model's flags, the offset along the
// rings' major axis on the sky (RingFrame), east positive, in equatorial
// radii, and the edges the query times: the centre's against Saturn's
// shadow (the sharp one or the penumbra's), and the disc's least and
// greatest clearance for each test.
struct MoonGeometry : GlobeClearance {
  double ringEastRadii = 0;
  double eclipseEdgeRadii = 0;
  std::array<DiscClearance, 3> discs{};
  // Whether the disc's clearances were measured or stand in for the
  // centre's, far from the edge.
  std::array<bool, 3> discMeasured{};
};

// What the measure of one moon at one moment is made from.
struct MoonSituation {
  MoonPoints points;
  GlobeView globe;
  Vector3 ringMajorAxis{};
  double sunRadiusRad = 0;
};

// How much a measure works out: the centre's clearances alone, the discs'
// where the centre is near enough to an edge for them to matter (the scan),
// or the discs' always (refining a disc's contact).
enum class Detail { Centre, NearDiscs, Discs };

// The settings of a query's measures.
struct Timing {
  // Whether the discs' contacts are searched for, and the shadows' edges
  // taken at the penumbra's outer edge rather than sharp.
  bool discs = false;
  bool penumbra = false;
};

// The stretch of the pole axis that makes the globe a sphere: a clearance
// changes at most this much faster than the distance on the sky.
constexpr double kGlobeStretch = saturnEquatorialRadiusKm / saturnPolarRadiusKm;

// With Detail::Discs and a test, only that test's disc is measured (a
// contact's refining needs no other).
MoonGeometry MeasureMoon(const MoonSituation& s, int moon, const Timing& timing, Detail detail,
                         std::optional<Test> only = std::nullopt) {
  MoonGeometry g;
  static_cast<GlobeClearance&>(g) = s.globe.Measure(s.points);
  g.ringEastRadii = Dot(s.points.seenKm, s.ringMajorAxis) / saturnEquatorialRadiusKm;
  const double sunRadiusRad = timing.penumbra ? s.sunRadiusRad : 0;
  g.eclipseEdgeRadii =
      timing.penumbra ? s.globe.PenumbraClearanceRadii(s.points.eclipseKm, sunRadiusRad) : g.sunClearanceRadii;
  const std::array<double, 3> centres = {g.earthClearanceRadii, g.eclipseEdgeRadii, g.shadowClearanceRadii};
  const std::array<const Vector3*, 3> at = {&s.points.seenKm, &s.points.eclipseKm, &s.points.shadowKm};
  const double radiusKm = preciseMoonRadiusKm[moon];
  // The widest a disc gets: the moon, and the penumbra's widening over the
  // moon's distance from the globe (no more than its distance from the
  // centre).
  const double widestRadii =
      (radiusKm + sunRadiusRad * Norm(s.points.eclipseKm)) / saturnEquatorialRadiusKm * kGlobeStretch;
  for (int test = 0; test < 3; ++test) {
    // Far from the edge the disc's clearances have the centre's sign; a
    // wide margin keeps that true where the moon's shadow falls near the
    // Earth's limb and its clearance changes faster than the disc's size.
    const bool measure =
        (detail == Detail::Discs && (!only || static_cast<int>(*only) == test)) ||
        (detail == Detail::NearDiscs && std::fabs(centres[test]) < 4 * widestRadii + 0.005);
    g.discMeasured[test] = measure;
    g.discs[test] = measure ? s.globe.MeasureDisc(static_cast<DiscTest>(test), *at[test], radiusKm, sunRadiusRad)
                            : DiscClearance{centres[test], centres[test]};
  }
  return g;
}

// One scan moment: what the geometry of every moon needs, with the moons'
// velocities for interpolating between moments.
struct ScanMoment {
  double julianDateUt = 0;
  Vector3 earthToSaturn{};
  Vector3 sunToSaturn{};
  Vector3 pole{};
  Vector3 ringMajorAxis{};
  double sunRadiusRad = 0;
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
  m.sunRadiusRad = SunRadiusRad(e);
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

MoonSituation AtMoment(const ScanMoment& m, const GlobeView& globe, int moon) {
  return {PointsOf(m.positionKm[moon], m.seenShiftKm[moon], m.eclipseShiftKm[moon], m.shadowShiftKm[moon]), globe,
          m.ringMajorAxis, m.sunRadiusRad};
}

// A moon between two scan moments: its position by the cubic that matches
// position and velocity at both ends (over a few minutes it is exact to
// well under a kilometre), the slowly turning directions and the small
// light-time shifts (a few hundred km at most) by straight interpolation.
MoonSituation Between(const ScanMoment& a, const ScanMoment& b, int moon, double julianDateUt) {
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
  return {points, globe, blend(a.ringMajorAxis, b.ringMajorAxis), (1 - s) * a.sunRadiusRad + s * b.sunRadiusRad};
}

// Where a disc's contact was missed by the centre: the moon, the test, the
// moment of the closest approach and the fraction of the diameter that
// crosses then; FindEvents marks the first and fourth contacts about it.
struct PartialApproach {
  int moon = 0;
  Test test = Test::Earth;
  double julianDateUt = 0;
  double crossingFraction = 0;
};

// The moons' events between scan moments, from three moments at a time.
class MoonScanner {
 public:
  MoonScanner(const EventQuery& query, std::vector<SkyEvent>& events, std::vector<PartialApproach>& partials)
      : query_(query),
        events_(events),
        partials_(partials),
        timing_{query.contacts != ContactChoice::Centre, query.shadow == ShadowEdge::Penumbra} {}

  // No event found at a later moment lies before this one: the moment
  // before the last one added (a turn's bracket spans two steps), less a
  // step to spare for the refinements' last tolerance.
  double Horizon() const {
    return count_ >= 2 ? Moment(2).julianDateUt - scanStepDays : -std::numeric_limits<double>::infinity();
  }

  void Add(const ScanMoment& moment) {
    moments_[count_ % 3] = moment;
    const ScanMoment& m = moments_[count_ % 3];
    const GlobeView globe(m.earthToSaturn, m.sunToSaturn, m.pole);
    for (int moon = 0; moon < preciseMoonCount; ++moon) {
      if (!query_.moons[moon]) continue;
      geometry_[count_ % 3][moon] =
          MeasureMoon(AtMoment(m, globe, moon), moon, timing_, timing_.discs ? Detail::NearDiscs : Detail::Centre);
      if (count_ >= 1) Segment(moon);
      if (count_ >= 2) Turn(moon);
    }
    ++count_;
  }

 private:
  // A clearance the scan follows: which test, and which of the disc's
  // edges or the centre.
  struct Field {
    Test test;
    Role role;
  };
  static constexpr Field kCentreFields[] = {
      {Test::Earth, Role::Centre}, {Test::Sun, Role::Centre}, {Test::Shadow, Role::Centre}};
  static constexpr Field kAllFields[] = {{Test::Earth, Role::Centre},   {Test::Sun, Role::Centre},
                                         {Test::Shadow, Role::Centre},  {Test::Earth, Role::Least},
                                         {Test::Sun, Role::Least},      {Test::Shadow, Role::Least},
                                         {Test::Earth, Role::Greatest}, {Test::Sun, Role::Greatest},
                                         {Test::Shadow, Role::Greatest}};

  std::span<const Field> Fields() const {
    if (timing_.discs) return kAllFields;
    return kCentreFields;
  }

  static double Value(const MoonGeometry& g, Field field) {
    const auto test = static_cast<std::size_t>(field.test);
    switch (field.role) {
      case Role::Least: return g.discs[test].least;
      case Role::Greatest: return g.discs[test].greatest;
      case Role::Centre: break;
    }
    return field.test == Test::Earth ? g.earthClearanceRadii
           : field.test == Test::Sun ? g.eclipseEdgeRadii
                                     : g.shadowClearanceRadii;
  }

  const ScanMoment& Moment(int back) const { return moments_[(count_ - back) % 3]; }
  const MoonGeometry& Geometry(int back, int moon) const { return geometry_[(count_ - back) % 3][moon]; }

  // The moon's situation at any moment of the last two steps.
  MoonSituation SituationAt(int moon, double julianDateUt) const {
    const ScanMoment& middle = Moment(1);
    if (count_ >= 2 && julianDateUt < middle.julianDateUt) return Between(Moment(2), middle, moon, julianDateUt);
    return Between(middle, Moment(0), moon, julianDateUt);
  }
  MoonGeometry At(int moon, double julianDateUt, Detail detail = Detail::Centre,
                  std::optional<Test> only = std::nullopt) const {
    return MeasureMoon(SituationAt(moon, julianDateUt), moon, timing_, detail, only);
  }
  double ValueAt(int moon, Field field, double julianDateUt) const {
    if (field.role == Role::Centre) return Value(At(moon, julianDateUt), field);
    return Value(At(moon, julianDateUt, Detail::Discs, field.test), field);
  }

  // Sign changes within the last step.
  void Segment(int moon) {
    const MoonGeometry& a = Geometry(1, moon);
    const MoonGeometry& b = Geometry(0, moon);
    const double ta = Moment(1).julianDateUt;
    const double tb = Moment(0).julianDateUt;
    for (Field field : Fields()) {
      const double fa = Value(a, field);
      const double fb = Value(b, field);
      if ((fa < 0) != (fb < 0)) Contact(moon, field, ta, fa, tb, fb);
    }
    if ((a.ringEastRadii < 0) != (b.ringEastRadii < 0)) {
      const double t = FindRoot([&](double x) { return At(moon, x).ringEastRadii; }, ta, a.ringEastRadii, tb,
                                b.ringEastRadii);
      const MoonGeometry g = At(moon, t);
      Record(moon, g.beyondFromEarthRadii < 0 ? EventKind::ConjunctionInferior : EventKind::ConjunctionSuperior, t,
             !g.Occulted() && !g.Eclipsed());
    }
  }

  // A turn at the middle one of the last three moments: an elongation, or
  // a close approach to the globe or its shadow that may hide a contact.
  void Turn(int moon) {
    const MoonGeometry& ga = Geometry(2, moon);
    const MoonGeometry& gb = Geometry(1, moon);
    const MoonGeometry& gc = Geometry(0, moon);
    const double ta = Moment(2).julianDateUt;
    const double tc = Moment(0).julianDateUt;
    for (Field field : Fields()) {
      const double a = Value(ga, field);
      const double b = Value(gb, field);
      const double c = Value(gc, field);
      if (!(a > b && b <= c && b > 0 && c > 0 && b < kGrazeRadii)) continue;
      // A disc's own near miss is looked for only close to the edge; the
      // centre's, below, finds a graze shorter than a step farther out.
      if (field.role != Role::Centre && !gb.discMeasured[static_cast<std::size_t>(field.test)]) continue;
      const auto [t, least] = FindMinimum([&](double x) { return ValueAt(moon, field, x); }, ta, tc);
      if (least >= 0) {
        if (field.role == Role::Centre && timing_.discs) NotePartial(moon, field.test, t, ta, tc);
        continue;
      }
      Contact(moon, field, ta, a, t, least);
      Contact(moon, field, t, least, tc, c);
    }
    const double sign = ga.ringEastRadii < gb.ringEastRadii && gb.ringEastRadii >= gc.ringEastRadii   ? -1
                        : ga.ringEastRadii > gb.ringEastRadii && gb.ringEastRadii <= gc.ringEastRadii ? 1
                                                                                                      : 0;
    if (sign == 0) return;
    const auto [t, value] = FindMinimum([&](double x) { return sign * At(moon, x).ringEastRadii; }, ta, tc);
    const double east = sign * value;
    if ((sign < 0) != (east > 0)) return;  // a turn on the wrong side is no elongation
    const MoonGeometry g = At(moon, t);
    Record(moon, east > 0 ? EventKind::ElongationEast : EventKind::ElongationWest, t, !g.Occulted() && !g.Eclipsed());
  }

  // The centre's closest approach to an edge it does not cross: a partial
  // event when the disc's least clearance is below zero there.
  // When the disc touches only between the scan moments ta and tc, its
  // first and fourth contacts are found here about that approach.
  void NotePartial(int moon, Test test, double t, double ta, double tc) {
    const MoonGeometry g = At(moon, t, Detail::Discs, test);
    const auto index = static_cast<std::size_t>(test);
    const DiscClearance& disc = g.discs[index];
    if (disc.least >= 0 || disc.greatest <= disc.least) return;
    if (test == Test::Sun && g.beyondFromSunRadii <= 0) return;
    partials_.push_back({moon, test, t, -disc.least / (disc.greatest - disc.least)});
    const Field least{test, Role::Least};
    const double fa = ValueAt(moon, least, ta);
    const double fb = Value(Geometry(1, moon), least);
    const double fc = ValueAt(moon, least, tc);
    if (fa > 0 && fb > 0 && fc > 0) {
      Contact(moon, least, ta, fa, t, disc.least);
      Contact(moon, least, t, disc.least, tc, fc);
    }
  }

  // The contact where the clearance `field` changes sign between ta and tb.
  void Contact(int moon, Field field, double ta, double fa, double tb, double fb) {
    const double t = FindRoot([&](double x) { return ValueAt(moon, field, x); }, ta, fa, tb, fb);
    const MoonGeometry g = At(moon, t);
    const bool start = fb < fa;
    const EventContact contact = field.role == Role::Centre ? EventContact::Centre
                                 : field.role == Role::Least ? (start ? EventContact::First : EventContact::Fourth)
                                                             : (start ? EventContact::Second : EventContact::Third);
    if (field.test == Test::Earth) {
      if (g.beyondFromEarthRadii < 0) {
        Record(moon, start ? EventKind::TransitStart : EventKind::TransitEnd, t, true, contact);
      } else {
        // The moon goes behind the limb, or comes out, unseen while it is
        // in the shadow.
        Record(moon, start ? EventKind::OccultationStart : EventKind::OccultationEnd, t, !g.Eclipsed(), contact);
      }
    } else if (field.test == Test::Shadow) {
      Record(moon, start ? EventKind::ShadowStart : EventKind::ShadowEnd, t, true, contact);
    } else if (g.beyondFromSunRadii > 0) {
      // The Sun's clearance on the sunward side is the shadow's, above.
      const MoonSituation s = SituationAt(moon, t);
      Record(moon, start ? EventKind::EclipseStart : EventKind::EclipseEnd, t, !g.Occulted(), contact,
             s.globe.SunlitFraction(s.points.eclipseKm, s.sunRadiusRad));
    }
  }

  void Record(int moon, EventKind kind, double t, bool seen, EventContact contact = EventContact::Centre,
              double sunlitFraction = 1) {
    if (!query_.kinds[static_cast<int>(kind)]) return;
    if (t < query_.firstJulianDateUt || t > query_.lastJulianDateUt) return;
    const bool centre = contact == EventContact::Centre;
    if (centre && query_.contacts == ContactChoice::Disc) return;
    if (!centre && query_.contacts == ContactChoice::Centre) return;
    SkyEvent event{t, moon, kind, seen};
    event.contact = contact;
    event.sunlitFraction = sunlitFraction;
    events_.push_back(event);
  }

  const EventQuery& query_;
  std::vector<SkyEvent>& events_;
  std::vector<PartialApproach>& partials_;
  Timing timing_;
  std::array<ScanMoment, 3> moments_{};
  std::array<std::array<MoonGeometry, preciseMoonCount>, 3> geometry_{};
  long long count_ = 0;
};

// The kinds a test's contacts are listed as.
bool OfTest(EventKind kind, Test test) {
  switch (test) {
    case Test::Earth:
      return kind == EventKind::TransitStart || kind == EventKind::TransitEnd ||
             kind == EventKind::OccultationStart || kind == EventKind::OccultationEnd;
    case Test::Sun: return kind == EventKind::EclipseStart || kind == EventKind::EclipseEnd;
    case Test::Shadow: return kind == EventKind::ShadowStart || kind == EventKind::ShadowEnd;
  }
  return false;
}

// A partial event's first and fourth contacts: the last first contact of
// the test before the closest approach and the next fourth after it.
void MarkPartials(const std::vector<PartialApproach>& partials, std::vector<SkyEvent>& events) {
  for (const PartialApproach& p : partials) {
    SkyEvent* first = nullptr;
    SkyEvent* fourth = nullptr;
    for (SkyEvent& e : events) {
      if (e.moon != p.moon || !OfTest(e.kind, p.test)) continue;
      if (e.contact == EventContact::First && e.julianDateUt <= p.julianDateUt &&
          (first == nullptr || e.julianDateUt > first->julianDateUt)) {
        first = &e;
      }
      if (e.contact == EventContact::Fourth && e.julianDateUt >= p.julianDateUt &&
          (fourth == nullptr || e.julianDateUt < fourth->julianDateUt)) {
        fourth = &e;
      }
    }
    for (SkyEvent* e : {first, fourth}) {
      if (e == nullptr) continue;
      e->partial = true;
      e->crossingFraction = p.crossingFraction;
    }
  }
}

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

// Saturn's own events, scanned a step at a time as far as the moons' scan
// has come, so that the two lists can be merged as they are found.
class SaturnScanner {
 public:
  SaturnScanner(const EventQuery& query, SkySource& sky, std::vector<SkyEvent>& events)
      : query_(query), sky_(sky), events_(events) {
    longitude_ = Wanted(EventKind::Opposition) || Wanted(EventKind::SolarConjunction);
    rings_ = Wanted(EventKind::EarthRingCrossing) || Wanted(EventKind::SunRingCrossing);
    if (!longitude_ && !rings_) return;
    first_ = query.firstJulianDateUt - kSaturnScanStepDays;
    steps_ = static_cast<long long>(std::ceil((query.lastJulianDateUt - first_) / kSaturnScanStepDays)) + 1;
    previous_ = sky.At(first_);
    step_ = 1;
  }

  // Scans on until the last moment scanned is at or past julianDateUt, or
  // the range ends.
  void AdvanceTo(double julianDateUt) {
    while (step_ <= steps_ && previous_.julianDateUt < julianDateUt) Step();
  }

  // No event found later lies before this moment: the last one scanned,
  // less a step to spare.
  double Horizon() const {
    return step_ <= steps_ ? previous_.julianDateUt - kSaturnScanStepDays : std::numeric_limits<double>::infinity();
  }

 private:
  bool Wanted(EventKind kind) const { return query_.kinds[static_cast<int>(kind)]; }

  void Record(EventKind kind, double t) {
    if (Wanted(kind) && t >= query_.firstJulianDateUt && t <= query_.lastJulianDateUt) {
      events_.push_back(SkyEvent{t, saturnItself, kind, true});
    }
  }

  using Measure = std::function<double(const PreciseEphemeris&)>;

  double Root(const Measure& measure, double ta, double fa, double tb, double fb) {
    return FindRoot([&](double t) { return measure(sky_.At(t)); }, ta, fa, tb, fb);
  }

  void Step() {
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

bool EarlierEvent(const SkyEvent& a, const SkyEvent& b) {
  return std::tie(a.julianDateUt, a.moon, a.kind, a.contact) < std::tie(b.julianDateUt, b.moon, b.kind, b.contact);
}

// A disc's first contact may yet be marked partial (MarkPartials) by the
// centre's closest approach, noted by the scan up to two steps after the
// disc's fourth contact: until a fourth of the same moon and test has
// fallen behind `horizon`, a pending first contact holds the horizon at
// its own moment. No partial event lasts a day (Iapetus's, the slowest,
// last hours), so one older than kPartialHeldDays is held no longer: a
// query without the fourth contact's kind has none to wait for.
constexpr double kPartialHeldDays = 2;

bool IsFourthOf(const SkyEvent& fourth, const SkyEvent& first) {
  if (fourth.contact != EventContact::Fourth || fourth.moon != first.moon) return false;
  if (fourth.julianDateUt <= first.julianDateUt) return false;
  for (Test test : {Test::Earth, Test::Sun, Test::Shadow}) {
    if (OfTest(first.kind, test)) return OfTest(fourth.kind, test);
  }
  return false;
}

double HeldForPartials(const std::vector<SkyEvent>& pending, double horizon) {
  double held = horizon;
  for (const SkyEvent& first : pending) {
    if (first.contact != EventContact::First || first.julianDateUt >= held) continue;
    if (first.julianDateUt < horizon - kPartialHeldDays) continue;
    const bool closed = std::any_of(pending.begin(), pending.end(), [&](const SkyEvent& e) {
      return IsFourthOf(e, first) && e.julianDateUt <= horizon;
    });
    if (!closed) held = first.julianDateUt;
  }
  return held;
}

// The approaches whose contacts have all been handed on: their fourth
// contact (after them) is behind the horizon once they are that far behind
// it.
void ForgetPartials(std::vector<PartialApproach>& partials, double horizon) {
  std::erase_if(partials, [horizon](const PartialApproach& p) { return p.julianDateUt < horizon - kPartialHeldDays; });
}

// A mutual event's three rows, those inside the range.
void AddMutualRows(const EventQuery& query, const MutualEvent& e, std::vector<SkyEvent>& pending) {
  const EventKind kind = e.kind == MutualKind::Occultation ? EventKind::MutualOccultation : EventKind::MutualEclipse;
  for (const auto& [t, contact] : {std::pair{e.firstJulianDateUt, EventContact::First},
                                   std::pair{e.maximumJulianDateUt, EventContact::Maximum},
                                   std::pair{e.lastJulianDateUt, EventContact::Last}}) {
    if (t < query.firstJulianDateUt || t > query.lastJulianDateUt) continue;
    SkyEvent row{t, e.moon, kind, e.seen};
    row.contact = contact;
    row.by = e.by;
    row.mutualFirstJulianDateUt = e.firstJulianDateUt;
    row.mutualLastJulianDateUt = e.lastJulianDateUt;
    row.mutualType = e.type;
    row.mutualShare = e.share;
    row.magnitudeDrop = e.magnitudeDrop;
    pending.push_back(row);
  }
}

// Hands on, in order, the pending events before `before`.
void Release(std::vector<SkyEvent>& pending, double before, const std::function<void(const SkyEvent&)>& found) {
  if (pending.empty()) return;
  std::sort(pending.begin(), pending.end(), EarlierEvent);
  auto end = pending.begin();
  while (end != pending.end() && end->julianDateUt < before) found(*end++);
  pending.erase(pending.begin(), end);
}

}  // namespace

std::string_view EventKindName(EventKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

std::string_view EventContactName(EventContact contact) {
  return kContactNames[static_cast<std::size_t>(contact)];
}

double SunRadiusRad(const PreciseEphemeris& e) {
  return e.sunSaturnDistanceAU > 0 ? std::asin(sunRadiusKm / (e.sunSaturnDistanceAU * kmPerAU)) : 0;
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

std::optional<EventKind> ParseEventKind(std::string_view name) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == name) return static_cast<EventKind>(i);
  }
  return std::nullopt;
}

Vector3 SunDirection(const EarthPlace& earth) {
  return Unit({-earth.heliocentricAU[0], -earth.heliocentricAU[1], -earth.heliocentricAU[2]});
}

void FindEvents(const EventQuery& query, SkySource& sky, const std::function<void(const SkyEvent&)>& found) {
  // The events found but not yet handed on: those of the last few scan
  // steps, which a later step may still precede.
  std::vector<SkyEvent> pending;
  SaturnScanner saturn(query, sky, pending);
  const bool anyMoon = std::find(query.moons.begin(), query.moons.end(), true) != query.moons.end();
  const bool anyMoonKind =
      std::any_of(query.kinds.begin(), query.kinds.begin() + kFirstSaturnKind, [](bool k) { return k; });
  if (anyMoon && anyMoonKind) {
    // One step either side, so that a turn or a sign change at either end
    // of the range is bracketed.
    const double first = query.firstJulianDateUt - scanStepDays;
    const auto steps =
        static_cast<long long>(std::ceil((query.lastJulianDateUt - first) / scanStepDays)) + 2;
    std::vector<PartialApproach> partials;
    MoonScanner scanner(query, pending, partials);
    const bool occultations = query.kinds[static_cast<int>(EventKind::MutualOccultation)];
    const bool eclipses = query.kinds[static_cast<int>(EventKind::MutualEclipse)];
    std::optional<MutualScanner> mutual;
    if (occultations || eclipses) mutual.emplace(query.moons, occultations, eclipses);
    const auto mutualFound = [&](const MutualEvent& e) { AddMutualRows(query, e, pending); };
    sky.StartSeries(first, scanStepDays);
    for (long long k = 0; k < steps; ++k) {
      const PreciseEphemeris& moment = sky.Next();
      scanner.Add(TakeMoment(moment));
      double scanned = scanner.Horizon();
      if (mutual) {
        mutual->Scan(TakeMutualMoment(moment), mutualFound);
        scanned = std::min(scanned, mutual->Horizon());
      }
      const double horizon = HeldForPartials(pending, scanned);
      saturn.AdvanceTo(horizon);
      MarkPartials(partials, pending);
      ForgetPartials(partials, horizon);
      Release(pending, std::min(horizon, saturn.Horizon()), found);
    }
    if (mutual) mutual->Finish(mutualFound);
    MarkPartials(partials, pending);
  }
  saturn.AdvanceTo(std::numeric_limits<double>::infinity());
  Release(pending, std::numeric_limits<double>::infinity(), found);
}

std::vector<SkyEvent> FindEvents(const EventQuery& query, SkySource& sky) {
  std::vector<SkyEvent> events;
  FindEvents(query, sky, [&events](const SkyEvent& event) { events.push_back(event); });
  return events;
}

}  // namespace talven
