/*
 * Joins text pieces into one JSON object. Events pass through a writer into a string stream,
 * either from the report of the night under way or from a plan of the next 24 hours, and the
 * stream is read only after the writer has finished. A night text left at "null" makes the list a
 * "day" one.
 */
#include "night/page_list.h"

#include <sstream>

#include "ephemeris/calendar.h"
#include "night/night_plan.h"
#include "night/night_report.h"
#include "night/night_times.h"
#include "output/column_writer.h"
#include "output/event_formats.h"
#include "planning/site_sky.h"

namespace talven {

std::string PageListJson(const PageListRequest& request) {
  EventTableOptions table;
  table.format = EventFormat::Json;
  table.hoursToUniversal = request.hoursToUniversal;
  table.site = request.site.has_value();
  table.progressMarks = true;
  std::ostringstream events;
  EventWriter writer(events, table);
  std::string night = "null";
  if (request.site && !request.wholeDay) {
    // The night under way at the site, its events those of its window.
    int year = 0, month = 0, day = 0;
    // The date turns at the site's mean noon: at 02:00 mean time on the 5th this gives the 4th.
    NightDateAt(*request.site, request.julianDateUt, year, month, day);
    // The default limits hold here: Saturn at least 10 degrees up, the Sun at least 12 down.
    std::optional<NightReport> report = MakeNightReport(*request.site, year, month, day, NightLimits{});
    if (report) {
      night = NightJson(*report, request.hoursToUniversal);
      // Without a window the report has no events, so the fallback start then marks nothing.
      const double rangeStart =
          report->times.windowStartJulianDateUt.value_or(report->times.firstJulianDateUt);
      ProgressTracker progress(rangeStart, request.julianDateUt);
      for (EventLine& line : report->events) {
        line.inProgress = progress.Feed(line.event);
        writer.Add(line);
      }
    }
  } else {
    NightQuery query;
    query.events.moons.fill(true);
    query.events.kinds.fill(true);
    query.events.firstJulianDateUt = request.julianDateUt;
    // Julian dates count days, so 1 is 24 hours.
    query.events.lastJulianDateUt = request.julianDateUt + 1;
    query.site = request.site;
    PlanNight(query, [&writer](const PlannedEvent& event) { writer.Add(EventLineOf(event)); });
  }
  writer.Finish();

  std::optional<double> saturnNowDeg;
  std::string site = "null";
  if (request.site) {
    SiteSky sky(*request.site);
    saturnNowDeg = sky.AltitudesAt(request.julianDateUt).saturnDeg;
    // Four decimals of a degree are steps of about 11 m in latitude.
    site = "{\"latitudeDeg\": " + FixedText(request.site->latitudeDeg, 4) +
           ", \"longitudeDeg\": " + FixedText(request.site->longitudeDeg, 4) +
           ", \"heightM\": " + FixedText(request.site->heightM, 0) + "}";
  }
  std::string json = "{\"now\": \"" + SecondText(request.julianDateUt) + "\", \"hoursToUniversal\": ";
  // Two decimals keep quarter-hour offsets whole, such as -5.75.
  json += FixedText(request.hoursToUniversal, 2);
  json += ", \"site\": " + site + ", \"saturnAltitudeDeg\": " + JsonNumber(saturnNowDeg, 1);
  json += std::string(", \"list\": \"") + (night == "null" ? "day" : "night") + "\"";
  json += ", \"night\": " + night + ", \"events\": " + events.str() + "}";
  return json;
}

}  // namespace talven
