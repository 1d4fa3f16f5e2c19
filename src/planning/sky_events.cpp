// The search's order: the moons' scan a step at a time, Saturn's own
// scan brought up to it, the partial events marked, and what no later
// step can precede handed on.
#include "planning/sky_events.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>

#include "planning/moon_geometry.h"
#include "planning/moon_scan.h"
#include "planning/mutual_events.h"
#include "planning/partial_events.h"
#include "planning/saturn_events.h"
#include "planning/site_place.h"

namespace talven {

namespace {

constexpr std::array<std::string_view, 7> kContactNames = {"first",  "second",  "centre", "third",
                                                            "fourth", "maximum", "last"};

// Where Saturn's own kinds start in EventKind, after every moon's.
constexpr std::ptrdiff_t kFirstSaturnKind = static_cast<std::ptrdiff_t>(EventKind::Opposition);
static_assert(InfoOf(EventKind::Opposition).saturn && !InfoOf(EventKind::ConjunctionSuperior).saturn);

bool EarlierEvent(const SkyEvent& a, const SkyEvent& b) {
  return std::tie(a.julianDateUt, a.body, a.kind, a.contact) < std::tie(b.julianDateUt, b.body, b.kind, b.contact);
}

// Whether the query lists an event the scans found: its kind, its
// contact and its moment in the range.
bool Listed(const EventQuery& query, const SkyEvent& event) {
  if (!query.kinds[static_cast<std::size_t>(event.kind)]) return false;
  if (event.julianDateUt < query.firstJulianDateUt || event.julianDateUt > query.lastJulianDateUt) return false;
  // A mutual event's three rows whatever contacts are asked for.
  if (IsMutualKind(event.kind)) return true;
  const bool centre = event.contact == EventContact::Centre;
  if (centre && query.contacts == ContactChoice::Disc) return false;
  return centre || query.contacts != ContactChoice::Centre;
}

// Hands on, in order, the pending events before `before` that the query
// lists. What a step adds follows what earlier steps left, already in
// order: the mutual events' horizon can hold hundreds back while a pair
// is followed, so only the newcomers are sorted and merged in.
void Release(const EventQuery& query, std::vector<SkyEvent>& pending, double before,
             const std::function<void(const SkyEvent&)>& found) {
  if (pending.empty()) return;
  const auto added = std::is_sorted_until(pending.begin(), pending.end(), EarlierEvent);
  if (added != pending.end()) {
    std::sort(added, pending.end(), EarlierEvent);
    std::inplace_merge(pending.begin(), added, pending.end(), EarlierEvent);
  }
  auto end = pending.begin();
  for (; end != pending.end() && end->julianDateUt < before; ++end) {
    if (Listed(query, *end)) found(*end);
  }
  pending.erase(pending.begin(), end);
}

// A mutual event's three rows (Listed keeps those in the range).
void AddMutualRows(const MutualEvent& e, std::vector<SkyEvent>& pending) {
  const EventKind kind = e.kind == MutualKind::Occultation ? EventKind::MutualOccultation : EventKind::MutualEclipse;
  for (const auto& [t, contact] : {std::pair{e.firstJulianDateUt, EventContact::First},
                                   std::pair{e.maximumJulianDateUt, EventContact::Maximum},
                                   std::pair{e.lastJulianDateUt, EventContact::Last}}) {
    if (!std::isfinite(t)) continue;
    SkyEvent row{t, EventBody::Pair(e.moon, e.by), kind, e.seen};
    row.contact = contact;
    row.mutualFirstJulianDateUt = e.firstJulianDateUt;
    row.mutualLastJulianDateUt = e.lastJulianDateUt;
    row.mutualType = e.type;
    row.mutualShare = e.share;
    row.magnitudeDrop = e.magnitudeDrop;
    pending.push_back(row);
  }
}

// With the disc's contacts, the moons' scan starts and ends this much
// beyond the range: a partial event's closest approach, which marks its
// first and fourth contacts, may lie outside the range that holds one of
// them, and no partial event lasts a day. A whole number of steps, so
// that a range on the scan's grid keeps it.
constexpr long long kPartialMarginSteps = 144;

long long MarginSteps(const EventQuery& query) {
  return query.contacts == ContactChoice::Centre ? 0 : kPartialMarginSteps;
}

}  // namespace

double ScanSeriesOrigin(const EventQuery& query) {
  return ScanGridMoment(query.firstJulianDateUt, scanStepDays) -
         static_cast<double>(1 + MarginSteps(query)) * scanStepDays;
}

std::string_view EventContactName(EventContact contact) {
  return kContactNames[static_cast<std::size_t>(contact)];
}

double SunRadiusRad(const PreciseEphemeris& e) {
  return e.sunSaturnDistanceAU > 0 ? std::asin(sunRadiusKm / (e.sunSaturnDistanceAU * kmPerAU)) : 0;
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
    const double first = ScanSeriesOrigin(query);
    auto steps = static_cast<long long>(std::ceil((query.lastJulianDateUt - first) / scanStepDays)) + 2 +
                 MarginSteps(query);
    std::vector<PartialApproach> partials;
    MoonScanner scanner(query, sky, pending, partials);
    const bool occultations = query.kinds[static_cast<std::size_t>(EventKind::MutualOccultation)];
    const bool eclipses = query.kinds[static_cast<std::size_t>(EventKind::MutualEclipse)];
    std::optional<MutualScanner> mutual;
    if (occultations || eclipses) mutual.emplace(query.moons, occultations, eclipses);
    std::optional<SitePlace> site;
    if (query.site) site.emplace(*query.site);
    const auto mutualFound = [&pending](const MutualEvent& e) { AddMutualRows(e, pending); };
    if (query.seriesOriginJulianDateUt && *query.seriesOriginJulianDateUt <= first) {
      // From the start of the origin's window that holds the range's first
      // moment.
      const auto index = std::llround((first - *query.seriesOriginJulianDateUt) / scanStepDays);
      const long long window = PreciseEphemerisSeries::WindowSteps(scanStepDays);
      const long long from = index / window * window;
      steps += index - from;
      sky.StartSeries(*query.seriesOriginJulianDateUt, scanStepDays);
      sky.SkipTo(from);
    } else {
      sky.StartSeries(first, scanStepDays);
    }
    for (long long k = 0; k < steps; ++k) {
      const PreciseEphemeris& moment = sky.Next();
      // The lines of sight of both scans start at the site, where there is
      // one.
      const std::optional<Vector3> siteKm =
          site ? std::optional(site->FromEarthCentreKm(moment.julianDateUt, moment.julianDateTt)) : std::nullopt;
      scanner.Add(siteKm ? TakeMoment(moment, *siteKm) : TakeMoment(moment));
      double scanned = scanner.Horizon();
      if (mutual) {
        mutual->Scan(TakeMutualMoment(moment, siteKm.value_or(Vector3{})), mutualFound);
        scanned = std::min(scanned, mutual->Horizon());
      }
      const double horizon = HeldForPartials(pending, scanned);
      saturn.AdvanceTo(horizon);
      MarkPartials(partials, pending);
      ForgetPartials(partials, horizon);
      Release(query, pending, std::min(horizon, saturn.Horizon()), found);
    }
    if (mutual) mutual->Finish(mutualFound);
    MarkPartials(partials, pending);
  }
  saturn.AdvanceTo(std::numeric_limits<double>::infinity());
  Release(query, pending, std::numeric_limits<double>::infinity(), found);
}

std::vector<SkyEvent> FindEvents(const EventQuery& query, SkySource& sky) {
  std::vector<SkyEvent> events;
  FindEvents(query, sky, [&events](const SkyEvent& event) { events.push_back(event); });
  return events;
}

}  // namespace talven
