// The events as text for a person, CSV and JSON for tools, and an
// iCalendar file (RFC 5545) for a calendar. Text in, text out: the command
// writes it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

// "YYYY-MM-DD HH:MM", the Julian date (UTC) rounded to the nearest minute
// of the Gregorian calendar.
std::string MinuteText(double julianDateUt);

// The Julian date of a Gregorian date and time; nullopt for a date the
// calendar does not have (30 February, 29 February 2100).
std::optional<double> GregorianJulianDate(int year, int month, int day, int hour, int minute);

// The first moment of a month and of the next, as Julian dates; nullopts
// for a month that is not one.
std::pair<std::optional<double>, std::optional<double>> GregorianMonth(int year, int month);
// The year and month a moment falls in.
std::pair<int, int> GregorianMonthOf(double julianDateUt);

// An iCalendar content line folded to lines of at most 75 octets, each
// ended by CRLF; continuation lines begin with a blank. A UTF-8 character
// is never split.
std::string FoldContentLine(std::string_view line);

}  // namespace talven
