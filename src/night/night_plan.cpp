#include "night/night_plan.h"

#include <algorithm>
#include <memory>

#include "ephemeris/precise/precise_ephemeris.h"
#include "planning/event_kinds.h"
#include "planning/precise_sky_source.h"
#include "planning/threaded_events.h"
#include "platform/ordered_work.h"

namespace talven {

namespace {

// The contacts that open and close the same thing: the disc's first touch
// and last, its wholly inside and its leaving, the centre's crossing in and
// out.
int ContactPair(EventContact contact) {
  switch (contact) {
    case EventContact::First:
    case EventContact::Fourth: return 0;
    case EventContact::Second:
    case EventContact::Third: return 1;
    case EventContact::Centre: return 2;
    case EventContact::Maximum:
    case EventContact::Last: return 0;
  }
  return 2;
}

}  // namespace

bool ProgressTracker::Feed(const SkyEvent& event) {
  if (IsMutualKind(event.kind)) {
    // Its rows carry the whole event's contacts: the last is in progress
    // when the first had come by the moment.
    return event.contact == EventContact::Last && event.mutualFirstJulianDateUt <= moment_ &&
           event.julianDateUt > moment_;
  }
  const EventKindInfo& kind = InfoOf(event.kind);
  if (kind.role == EventRole::Start) {
    open_[{event.body, static_cast<int>(event.kind), ContactPair(event.contact)}] = event.julianDateUt;
    return false;
  }
  if (kind.role != EventRole::End) return false;
  const auto key = std::tuple{event.body, static_cast<int>(*kind.partner), ContactPair(event.contact)};
  // An end whose start is not listed began before the range.
  double began = rangeStart_;
  if (const auto found = open_.find(key); found != open_.end()) {
    began = found->second;
    open_.erase(found);
  }
  return began <= moment_ && event.julianDateUt > moment_;
}

std::vector<bool> InProgressFlags(std::span<const SkyEvent> events, double rangeStartJulianDateUt,
                                  double momentJulianDateUt) {
  ProgressTracker tracker(rangeStartJulianDateUt, momentJulianDateUt);
  std::vector<bool> flags;
  flags.reserve(events.size());
  for (const SkyEvent& event : events) flags.push_back(tracker.Feed(event));
  return flags;
}

namespace {

// The night from the events a search hands on in order.
void PlanFrom(const NightQuery& query,
              const std::function<void(const std::function<void(const SkyEvent&)>&)>& search,
              const std::function<void(const PlannedEvent&)>& planned) {
  const double rangeStart = query.events.firstJulianDateUt;
  ProgressTracker progress(rangeStart, query.progressJulianDateUt.value_or(rangeStart));
  std::optional<SiteSky> siteSky;
  if (query.site) siteSky.emplace(*query.site);
  search([&](const SkyEvent& event) {
    PlannedEvent plan{event, event.body.IsSaturn() ? std::string_view() : PreciseMoonName(event.body.moon),
                      std::nullopt, false, progress.Feed(event)};
    if (siteSky) {
      plan.altitudes = siteSky->AltitudesAt(event.julianDateUt);
      // For the night at the eyepiece: Saturn up, the sky dark, and the
      // contact one that can be seen.
      plan.passesLimits = plan.altitudes->saturnDeg >= query.minimumSaturnAltitudeDeg &&
                          plan.altitudes->sunDeg <= query.maximumSunAltitudeDeg && event.seen;
    }
    if (query.visibleOnly && !plan.passesLimits) return;
    planned(plan);
  });
}

// More threads than this search no faster: the writing of the events
// takes over.
constexpr int kMostThreads = 8;

// The search's query: its contacts with the globe and the mutual
// occultations seen from the site.
EventQuery SearchOf(const NightQuery& query) {
  EventQuery events = query.events;
  events.site = query.site;
  return events;
}

}  // namespace

void PlanNight(const NightQuery& query, SkySource& sky, const std::function<void(const PlannedEvent&)>& planned) {
  PlanFrom(
      query, [&](const std::function<void(const SkyEvent&)>& found) { FindEvents(SearchOf(query), sky, found); },
      planned);
}

void PlanNight(const NightQuery& query, const std::function<void(const PlannedEvent&)>& planned) {
  // A long range on several threads, each its own precise sky.
  const int threads = std::min(kMostThreads, platform::AvailableThreads());
  PlanFrom(
      query,
      [&](const std::function<void(const SkyEvent&)>& found) {
        FindEventsOnThreads(
            SearchOf(query), threads, [] { return std::make_unique<PreciseSky>(); },
            [&](const SkyEvent& event) {
              found(event);
              return true;
            });
      },
      planned);
}

std::vector<PlannedEvent> PlanNight(const NightQuery& query) {
  std::vector<PlannedEvent> plan;
  PlanNight(query, [&plan](const PlannedEvent& event) { plan.push_back(event); });
  return plan;
}

EventLine EventLineOf(const PlannedEvent& event) {
  return EventLine{event.event, event.moonName, event.altitudes, event.inProgress};
}

}  // namespace talven
