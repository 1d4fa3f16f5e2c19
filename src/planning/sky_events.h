// The events an observer plans a night by: a moon's contacts with the globe
// and its shadow, its elongations and conjunctions, and Saturn's own
// oppositions, conjunctions with the Sun and ring-plane crossings, each at
// its moment in UTC. Found on the precise model only: the compact one has no
// globe shadow and no true orbits to time them by.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "ephemeris/precise/planets.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "model/observer_site.h"
#include "planning/event_body.h"
#include "planning/event_kinds.h"
#include "model/observer_site.h"
#include "planning/mutual_geometry.h"

namespace talven {

// Which moment of a contact an event is: the moon's disc first touches the
// edge, lies wholly inside it, the centre crosses it, the disc starts to
// leave, and last touches it. A moon's kinds start at the first and second
// and end at the third and fourth; every other event (an elongation, a
// conjunction, Saturn's own) is a centre one. A mutual event is three rows:
// the discs (or the disc and the penumbra) begin to overlap (first), are
// closest (maximum) and last overlap (last).
enum class EventContact { First, Second, Centre, Third, Fourth, Maximum, Last };
std::string_view EventContactName(EventContact contact);

// Which contacts a search lists: the centre's alone (what the screens and
// the model's flags go by), the disc's four, or all five.
enum class ContactChoice { Centre, Disc, All };
// Where a shadow's edge is taken: the sharp edge of a point Sun's shadow,
// which the screens draw and the flags use, or the outer edge of the
// penumbra of the Sun's finite disc (where the Sun starts to be hidden).
enum class ShadowEdge { Umbra, Penumbra };

struct SkyEvent {
  double julianDateUt = 0;
  EventBody body;
  EventKind kind = EventKind::Opposition;
  // False when the moon is hidden at that moment by the other phenomenon:
  // an eclipse's contact while it is behind the globe, an occultation's
  // while it is in the shadow, an elongation or conjunction while it is
  // hidden by either.
  bool seen = true;
  EventContact contact = EventContact::Centre;
  // A disc's first or fourth contact of a transit, shadow, occultation or
  // eclipse whose centre never crosses the edge, with the fraction of the
  // moon's diameter (its shadow's, for a shadow) that crosses at the
  // closest approach.
  bool partial = false;
  double crossingFraction = 0;
  // For an eclipse's contacts: the fraction of the Sun's disc the moon's
  // centre sees past the globe then, 1 in full sunlight.
  double sunlitFraction = 1;
  // A mutual event's (its body the pair): its first and last contacts,
  // and at its maximum its type, the share of the moon's disc covered or
  // of its light lost, and the fall in magnitude of the two moons' light
  // together.
  double mutualFirstJulianDateUt = 0;
  double mutualLastJulianDateUt = 0;
  MutualType mutualType = MutualType::Partial;
  double mutualShare = 0;
  double magnitudeDrop = 0;
  // For an eclipse's end contacts: the magnitudes the moon has lost at the
  // middle of the eclipse (halfway from the paired start contact: first
  // and fourth, second and third, centre and centre), from the sunlight
  // its disc gets then; infinite when none does, NaN when the start came
  // before the search's first scan.
  double magnitudeLoss = std::numeric_limits<double>::quiet_NaN();
};

// Whether a kind is a mutual event's.
constexpr bool IsMutualKind(EventKind kind) {
  return kind == EventKind::MutualOccultation || kind == EventKind::MutualEclipse;
}

struct EventQuery {
  double firstJulianDateUt = 0;
  double lastJulianDateUt = 0;
  std::array<bool, preciseMoonCount> moons{};
  std::array<bool, eventKindCount> kinds{};
  ContactChoice contacts = ContactChoice::Centre;
  ShadowEdge shadow = ShadowEdge::Umbra;
  // Where the scan's series of moments starts (ScanSeriesOrigin of a
  // longer range that holds this one): the scan then skips to the series'
  // window that holds its own start, so that a piece of a range searched
  // on its own reads the very records, to the last bit, of one search of
  // the whole (threaded_events.h).
  std::optional<double> seriesOriginJulianDateUt;
  // Where the Earth's tests (the globe hiding a moon, a moon or its shadow
  // on the disc as seen) and the mutual occultations are seen from: the
  // lines of sight diverge from the site, or from the Earth's centre
  // without one. The Sun's tests and the mutual eclipses do not depend on
  // it.
  std::optional<ObserverSite> site;
};

// The sky the search reads: single moments for refining, and consecutive
// moments for the scan. The precise model in the program; a made-up sky of
// known events in the tests.
class SkySource {
 public:
  virtual ~SkySource() = default;
  virtual PreciseEphemeris At(double julianDateUt) = 0;
  // Starts a run of moments stepDays apart; Next gives the first, then one
  // step later at each call.
  virtual void StartSeries(double firstJulianDateUt, double stepDays) = 0;
  virtual const PreciseEphemeris& Next() = 0;
  // Right after StartSeries: the next Next gives moment `index` (0 the
  // first). The precise model's series computes it afresh, the same records
  // as going through every moment before where index is a multiple of its
  // windows' steps.
  virtual void SkipTo(long long index) {
    for (long long k = 0; k < index; ++k) Next();
  }
  // The Earth at a moment in TT, for the Sun's direction.
  virtual EarthPlace Earth(double julianDateTt) { return EarthAt(julianDateTt); }
};

// The Sun's geocentric direction on the J2000 equator, from the Earth's
// heliocentric place.
Vector3 SunDirection(const EarthPlace& earth);

// The angle of the Sun's disc seen from Saturn, radians; 0 in a made-up
// sky without the distance.
double SunRadiusRad(const PreciseEphemeris& e);

// The ring tilts (degrees, the program's sign) of the ring-plane
// crossings: the Earth's and the Sun's directions as Saturn's rest frame
// has them, with the aberration of Saturn's own motion (its heliocentric
// velocity when the light left it), some 6.6 arcseconds. The sunlight that
// reaches Saturn left the Sun earlier still, and the heliocentric velocity
// takes the Sun's own motion about the barycentre into account; Saturn's
// barycentric velocity differs from it by 13 m/s, under a minute here.
double AberratedRingTiltEarthDeg(const PreciseEphemeris& e);
double AberratedRingTiltSunDeg(const PreciseEphemeris& e);

// Every event of the query in its range, in order of time (then body,
// kind and contact), each handed to `found` as soon as no event still to
// be found can come before it, a few scan steps after its moment: what is
// held does not grow with the range. The coarse scan steps scanStepDays; a
// contact shorter than a step is still found from the closest approach
// between steps. With the disc's contacts the scan runs a day beyond the
// range either side, for the partial events' marks.
void FindEvents(const EventQuery& query, SkySource& sky, const std::function<void(const SkyEvent&)>& found);
// The same, all of them collected.
std::vector<SkyEvent> FindEvents(const EventQuery& query, SkySource& sky);
// The first moment of the moons' scan for a query.
double ScanSeriesOrigin(const EventQuery& query);

// The scan step: short against Mimas's transits (about two hours), the
// shorter grazing ones found from the closest approach; long enough to scan
// a year quickly.
inline constexpr double scanStepDays = 10.0 / 1440.0;

// The scans' moments lie on a grid stepDays apart from each UT midnight,
// whatever range is asked for: the moments an event is refined between,
// and so its rows to the last rounding, are then those of any range that
// holds it. The grid's last moment at or before julianDateUt; a moment on
// the grid (to within rounding) is its own.
inline double ScanGridMoment(double julianDateUt, double stepDays) {
  const double midnight = std::floor(julianDateUt - 0.5) + 0.5;
  return midnight + std::floor((julianDateUt - midnight) / stepDays + 1e-6) * stepDays;
}

}  // namespace talven
