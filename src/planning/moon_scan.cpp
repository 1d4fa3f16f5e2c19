#include "planning/moon_scan.h"

#include <cmath>
#include <limits>

#include "ephemeris/precise/globe.h"
#include "ephemeris/precise/magnitudes.h"
#include "planning/event_search.h"

namespace talven {

namespace {

// How close a moon's path must come to the globe (or its shadow) between
// two scan moments before the closest approach is searched for a contact
// too short to show at the moments themselves: more than the moon moves in
// half a step.
constexpr double kGrazeRadii = 0.5;
// Two contacts of one moon, kind and edge closer than this are one: the
// same edge is not crossed twice in a second.
constexpr double kSameContactDays = 1.0 / 86400.0;

}  // namespace

MoonScanner::MoonScanner(const EventQuery& query, SkySource& sky, std::vector<SkyEvent>& events,
                         std::vector<PartialApproach>& partials)
    : query_(query),
      sky_(sky),
      events_(events),
      partials_(partials),
      timing_{query.contacts != ContactChoice::Centre, query.shadow == ShadowEdge::Penumbra} {}

double MoonScanner::Horizon() const {
  return count_ >= 2 ? Moment(2).julianDateUt - scanStepDays : -std::numeric_limits<double>::infinity();
}

void MoonScanner::Add(const ScanMoment& moment) {
  moments_[count_ % 3] = moment;
  const ScanMoment& m = moments_[count_ % 3];
  const GlobeView globe(m.earthToSaturn, m.sunToSaturn, m.pole, m.earthDistanceKm, m.sunDistanceKm);
  for (int moon = 0; moon < preciseMoonCount; ++moon) {
    if (!query_.moons[moon]) continue;
    geometry_[count_ % 3][moon] =
        MeasureMoon(AtMoment(m, globe, moon), moon, timing_, timing_.discs ? Detail::NearDiscs : Detail::Centre);
    if (count_ >= 1) Segment(moon);
    if (count_ >= 2) Turn(moon);
  }
  ++count_;
}

std::span<const MoonScanner::Field> MoonScanner::Fields() const {
  static constexpr Field kCentreFields[] = {
      {EventTest::Earth, Role::Centre}, {EventTest::Sun, Role::Centre}, {EventTest::Shadow, Role::Centre}};
  static constexpr Field kAllFields[] = {{EventTest::Earth, Role::Centre},   {EventTest::Sun, Role::Centre},
                                         {EventTest::Shadow, Role::Centre},  {EventTest::Earth, Role::Least},
                                         {EventTest::Sun, Role::Least},      {EventTest::Shadow, Role::Least},
                                         {EventTest::Earth, Role::Greatest}, {EventTest::Sun, Role::Greatest},
                                         {EventTest::Shadow, Role::Greatest}};
  if (timing_.discs) return kAllFields;
  return kCentreFields;
}

double MoonScanner::Value(const MoonGeometry& g, Field field) {
  const auto test = static_cast<std::size_t>(field.test);
  switch (field.role) {
    case Role::Least: return g.discs[test].least;
    case Role::Greatest: return g.discs[test].greatest;
    case Role::Centre: break;
  }
  return field.test == EventTest::Earth ? g.earthClearanceRadii
         : field.test == EventTest::Sun   ? g.eclipseEdgeRadii
                                          : g.shadowClearanceRadii;
}

MoonSituation MoonScanner::SituationAt(int moon, double julianDateUt) const {
  const ScanMoment& middle = Moment(1);
  if (count_ >= 2 && julianDateUt < middle.julianDateUt) return Between(Moment(2), middle, moon, julianDateUt);
  return Between(middle, Moment(0), moon, julianDateUt);
}

MoonGeometry MoonScanner::At(int moon, double julianDateUt, Detail detail, std::optional<EventTest> only) const {
  return MeasureMoon(SituationAt(moon, julianDateUt), moon, timing_, detail, only);
}

double MoonScanner::ValueAt(int moon, Field field, double julianDateUt) const {
  if (field.role == Role::Centre) return Value(At(moon, julianDateUt), field);
  return Value(At(moon, julianDateUt, Detail::Discs, field.test), field);
}

void MoonScanner::Segment(int moon) {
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

void MoonScanner::Turn(int moon) {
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
void MoonScanner::NotePartial(int moon, EventTest test, double t, double ta, double tc) {
  const MoonGeometry g = At(moon, t, Detail::Discs, test);
  const auto index = static_cast<std::size_t>(test);
  const DiscClearance& disc = g.discs[index];
  if (disc.least >= 0 || disc.greatest <= disc.least) return;
  if (test == EventTest::Sun && g.beyondFromSunRadii <= 0) return;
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

void MoonScanner::Contact(int moon, Field field, double ta, double fa, double tb, double fb) {
  const double t = FindRoot([&](double x) { return ValueAt(moon, field, x); }, ta, fa, tb, fb);
  const MoonGeometry g = At(moon, t);
  const bool start = fb < fa;
  const EventContact contact = field.role == Role::Centre ? EventContact::Centre
                               : field.role == Role::Least ? (start ? EventContact::First : EventContact::Fourth)
                                                           : (start ? EventContact::Second : EventContact::Third);
  if (field.test == EventTest::Earth) {
    if (g.beyondFromEarthRadii < 0) {
      Record(moon, start ? EventKind::TransitStart : EventKind::TransitEnd, t, true, contact);
    } else {
      // The moon goes behind the limb, or comes out, unseen while it is
      // in the shadow.
      Record(moon, start ? EventKind::OccultationStart : EventKind::OccultationEnd, t, !g.Eclipsed(), contact);
    }
  } else if (field.test == EventTest::Shadow) {
    Record(moon, start ? EventKind::ShadowStart : EventKind::ShadowEnd, t, true, contact);
  } else if (g.beyondFromSunRadii > 0) {
    // The Sun's clearance on the sunward side is the shadow's, above.
    const MoonSituation s = SituationAt(moon, t);
    std::array<double, 5>& starts = eclipseStarts_[static_cast<std::size_t>(moon)];
    const auto index = static_cast<std::size_t>(contact);
    double loss = std::numeric_limits<double>::quiet_NaN();
    if (start) {
      starts[index] = t;
    } else if (std::isfinite(starts[4 - index]) && starts[4 - index] < t) {
      // The contacts pair off about the centre's: first with fourth,
      // second with third.
      loss = MiddleLoss(moon, 0.5 * (starts[4 - index] + t));
    }
    Record(moon, start ? EventKind::EclipseStart : EventKind::EclipseEnd, t, !g.Occulted(), contact,
           s.globe.SunlitFraction(s.points.eclipseKm, s.sunRadiusRad), loss);
  }
}

double MoonScanner::MiddleLoss(int moon, double julianDateUt) {
  return EclipseMagnitudeLoss(sky_.At(julianDateUt).moons[static_cast<std::size_t>(moon)].sunlitFraction);
}

void MoonScanner::Record(int moon, EventKind kind, double t, bool seen, EventContact contact,
                         double sunlitFraction, double magnitudeLoss) {
  // A disc's contact in a close approach is found both by the disc's own
  // turn and about the centre's (NotePartial): the same root, refined from
  // two brackets, within the roots' tolerance of each other.
  const EventBody body = EventBody::Moon(moon);
  for (const SkyEvent& e : events_) {
    if (e.body == body && e.kind == kind && e.contact == contact &&
        std::fabs(e.julianDateUt - t) < kSameContactDays) {
      return;
    }
  }
  SkyEvent event{t, body, kind, seen};
  event.contact = contact;
  event.sunlitFraction = sunlitFraction;
  event.magnitudeLoss = magnitudeLoss;
  events_.push_back(event);
}

}  // namespace talven
