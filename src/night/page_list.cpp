#include "night/page_list.h"

#include <cmath>
#include <sstream>

#include "ephemeris/calendar.h"
#include "night/night_plan.h"
#include "output/column_writer.h"
#include "output/event_formats.h"
#include "planning/site_sky.h"

namespace talven {

namespace {

// "YYYY-MM-DD HH:MM:SS" of a moment, UTC, to the nearest second: counted
// from a day near the moment's, so that the second does not drown in the
// Julian date's digits.
std::string MomentText(double julianDateUt) {
  const double day = std::floor(julianDateUt);
  const long long seconds = std::llround((julianDateUt - day) * 86400.0);
  const long long minuteSeconds = seconds - seconds % 60;
  std::string text = MinuteText(day + static_cast<double>(minuteSeconds) / 86400.0);
  const long long second = seconds % 60;
  return text + (second < 10 ? ":0" : ":") + std::to_string(second);
}

std::string NumberOrNull(std::optional<double> value, int places) {
  return value && std::isfinite(*value) ? FixedText(*value, places) : "null";
}

}  // namespace

std::string PageListJson(const PageListRequest& request) {
  NightQuery night;
  night.events.moons.fill(true);
  night.events.kinds.fill(true);
  night.events.firstJulianDateUt = request.julianDateUt;
  night.events.lastJulianDateUt = request.julianDateUt + 1;
  night.site = request.site;

  EventTableOptions table;
  table.format = EventFormat::Json;
  table.hoursToUniversal = request.hoursToUniversal;
  table.site = request.site.has_value();
  table.progressMarks = true;
  std::ostringstream events;
  EventWriter writer(events, table);
  PlanNight(night, [&writer](const PlannedEvent& event) { writer.Add(EventLineOf(event)); });
  writer.Finish();

  std::optional<double> saturnNowDeg;
  std::string site = "null";
  if (request.site) {
    SiteSky sky(*request.site);
    saturnNowDeg = sky.AltitudesAt(request.julianDateUt).saturnDeg;
    site = "{\"latitudeDeg\": " + FixedText(request.site->latitudeDeg, 4) +
           ", \"longitudeDeg\": " + FixedText(request.site->longitudeDeg, 4) + "}";
  }
  std::string json = "{\"now\": \"" + MomentText(request.julianDateUt) + "\", \"hoursToUniversal\": ";
  json += FixedText(request.hoursToUniversal, 2);
  json += ", \"site\": " + site + ", \"saturnAltitudeDeg\": " + NumberOrNull(saturnNowDeg, 1);
  json += ", \"events\": " + events.str() + "}";
  return json;
}

}  // namespace talven
