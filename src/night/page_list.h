// What the page lists under its picture, as one JSON object for the page to
// lay out: the moment it is for, the site when one is kept, Saturn's
// altitude there now, and the events with the contacts in progress marked:
// with a site the night's visible ones as `talven tonight` lists them, the
// night's times beside them; without one, or when the observer asks for
// them, all of the next 24 hours.
#pragma once

#include <optional>
#include <string>

#include "model/observer_site.h"

namespace talven {

struct PageListRequest {
  // The picture's moment (Julian date, UTC) and the observer's hours to UT.
  double julianDateUt = 0;
  float hoursToUniversal = 0;
  std::optional<ObserverSite> site;
  // The next 24 hours even with a site.
  bool wholeDay = false;
};

// {"now": "YYYY-MM-DD HH:MM:SS" (UTC), "hoursToUniversal": H,
//  "site": {"latitudeDeg", "longitudeDeg", "heightM"} or null,
//  "saturnAltitudeDeg": now at the site or null,
//  "list": "night" or "day",
//  "night": `talven tonight --format json` for the night under way, or null,
//  "events": the night's events (those of "night"), or the records of
//  `talven events --format json` from the moment for a day (with --site when
//  there is one); each with "inProgress"}.
std::string PageListJson(const PageListRequest& request);

}  // namespace talven
