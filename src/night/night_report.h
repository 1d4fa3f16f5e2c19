// The night at the observer's site as `talven tonight` and the window's
// night screen show it: the times of night_times.h and the events of the
// window in which Saturn can be watched, as lines of text (at most 80
// columns without the local time) or as one JSON object.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/observer_site.h"
#include "night/night_times.h"
#include "output/event_formats.h"

namespace talven {

struct NightReport {
  ObserverSite site;
  int year = 0;  // the local date whose evening starts the night
  int month = 0;
  int day = 0;
  NightLimits limits;
  NightTimes times;
  // The events in the window, with the site's altitudes; none without a
  // window.
  std::vector<EventLine> events;
};

// The night of a local date at the site; nothing for a date the Gregorian
// calendar does not have.
std::optional<NightReport> MakeNightReport(const ObserverSite& site, int year, int month, int day,
                                           const NightLimits& limits);

// The report as lines of text, with the local time of each moment beside
// it when the offset (hours added to local time to get UTC) is given, and
// a local time column in the events' table with EventTimes::WithLocal
// (which makes it wider than 80 columns); what does not happen that night
// is said in words.
enum class EventTimes { WithLocal, UniversalOnly };
std::vector<std::string> NightTextLines(const NightReport& report, std::optional<double> hoursToUniversal,
                                        EventTimes eventTimes = EventTimes::WithLocal);

// A number to that many decimals, or null for one that does not happen:
// the JSON of the night's figures.
std::string JsonNumber(const std::optional<double>& value, int places);

// The report as one JSON object: times UTC as SecondText writes them, null
// for what does not happen; the events as `talven events --format json
// --site` writes its records.
std::string NightJson(const NightReport& report, std::optional<double> hoursToUniversal);

}  // namespace talven
