// The events as text for a person, CSV and JSON for tools, and an
// iCalendar file (RFC 5545) for a calendar. Text in, text out: the command
// writes it. Moments are written as the Gregorian calendar's minute
// nearest to them (ephemeris/calendar.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "planning/observer_site.h"
#include "planning/sky_events.h"

namespace talven {

enum class EventFormat { Text, Csv, Json, Ics };

struct EventLine {
  SkyEvent event;
  std::string_view moonName;  // empty for Saturn's own events
  std::optional<SiteAltitudes> altitudes;
};

struct EventTableOptions {
  EventFormat format = EventFormat::Text;
  // Hours added to local time to get Universal Time: with it, a local time
  // column.
  std::optional<double> hoursToUniversal;
  // Whether the lines carry the altitudes at a site.
  bool site = false;
  // When the calendar was made (its DTSTAMP), Julian date UTC.
  double stampJulianDateUt = 0;
  std::string producer = "talven";
};

std::string FormatEvents(std::span<const EventLine> lines, const EventTableOptions& options);

// An iCalendar content line folded to lines of at most 75 octets, each
// ended by CRLF; continuation lines begin with a blank. A UTF-8 character
// is never split.
std::string FoldContentLine(std::string_view line);

}  // namespace talven
