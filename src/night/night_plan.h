// The observer's night as typed records: the events of a range found on the
// precise model, for an optional site, with the site's altitudes, whether
// each passes the observer's limits and whether it is in progress at a
// chosen moment. Every surface that lists a night (the events command, the
// page, the window) asks this; none assembles a night itself.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "model/observer_site.h"
#include "output/event_formats.h"
#include "planning/event_body.h"
#include "planning/site_sky.h"
#include "planning/sky_events.h"

namespace talven {

struct NightQuery {
  // The range, moons, kinds, contacts and shadow edge of the search.
  EventQuery events;
  // Where the observer stands; without one there are no altitudes and no
  // event passes the limits.
  std::optional<ObserverSite> site;
  // Keep only the events that pass the limits (`--visible`).
  bool visibleOnly = false;
  // The observer's limits: Saturn at least this high, the Sun at most this.
  double minimumSaturnAltitudeDeg = talven::minimumSaturnAltitudeDeg;
  double maximumSunAltitudeDeg = talven::maximumSunAltitudeDeg;
  // The moment an event's contact is in progress at: the range's start
  // when not given.
  std::optional<double> progressJulianDateUt;
};

struct PlannedEvent {
  SkyEvent event;
  std::string_view moonName;  // empty for Saturn's own events
  std::optional<SiteAltitudes> altitudes;
  // Saturn high enough, the sky dark enough and the moon not hidden: an
  // event an observer at the site can time. False without a site.
  bool passesLimits = false;
  // The end of a contact that had started by the progress moment and is
  // still on then, its start listed before it or lying before the range.
  bool inProgress = false;
};

// Which ends are in progress: fed the events in order of time, it says of
// each whether it closes a contact that was on at the moment given. A start
// opens its contact (per moon, kind and pair of contacts); an end closes
// the one open, or one that began before the first event fed, and is in
// progress when that contact began by the moment and ends after it.
class ProgressTracker {
 public:
  ProgressTracker(double rangeStartJulianDateUt, double momentJulianDateUt)
      : rangeStart_(rangeStartJulianDateUt), moment_(momentJulianDateUt) {}
  bool Feed(const SkyEvent& event);

 private:
  double rangeStart_;
  double moment_;
  // When each contact still open began: by body, start kind and pair of
  // contacts.
  std::map<std::tuple<EventBody, int, int>, double> open_;
};

// The same for a whole list: one flag an event.
std::vector<bool> InProgressFlags(std::span<const SkyEvent> events, double rangeStartJulianDateUt,
                                  double momentJulianDateUt);

// The night's events on the precise model in order of time, each handed to
// `planned` as soon as it is found (a range of centuries runs in the memory
// of a day's), those that fail the limits left out when the query asks only
// for them.
void PlanNight(const NightQuery& query, const std::function<void(const PlannedEvent&)>& planned);
// The same, all of them collected.
std::vector<PlannedEvent> PlanNight(const NightQuery& query);
// The same on another sky (a made-up one in the tests).
void PlanNight(const NightQuery& query, SkySource& sky, const std::function<void(const PlannedEvent&)>& planned);

// What the output writers take of a planned event.
EventLine EventLineOf(const PlannedEvent& event);

}  // namespace talven
