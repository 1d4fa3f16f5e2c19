// The events as text for a person, CSV and JSON for tools, and an
// iCalendar file (RFC 5545) for a calendar, written to the stream the
// command gives. Moments are written as the Gregorian calendar's minute
// nearest to them (ephemeris/calendar.h).
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "output/column_writer.h"
#include "planning/site_sky.h"
#include "planning/sky_events.h"

namespace talven {

enum class EventFormat { Text, Csv, Json, Ics };

struct EventLine {
  SkyEvent event;
  std::string_view moonName;  // empty for Saturn's own events
  std::optional<SiteAltitudes> altitudes;
  // The end of a contact on at the moment the list is for.
  bool inProgress = false;
};

struct EventTableOptions {
  EventFormat format = EventFormat::Text;
  // Hours added to local time to get Universal Time: with it, a local time
  // column.
  std::optional<double> hoursToUniversal;
  // Whether the lines carry the altitudes at a site.
  bool site = false;
  // Whether the lines say which contact each is and mark the partial ones,
  // and give an eclipse's sunlight (JSON): with the disc's contacts or the
  // penumbra asked for, so that the centre's listing keeps its columns.
  bool contacts = false;
  // When the calendar was made (its DTSTAMP), Julian date UTC.
  double stampJulianDateUt = 0;
  std::string producer = "talven";
  // The text led by a column of marks, '*' before a contact in progress and
  // a blank before every other line; CSV and JSON with a last column
  // inProgress (the page's list).
  bool progressMarks = false;
};

// The events written as they are found: the table's head at once, a line
// at each Add (the first sent out straight away), the close at Finish, so
// that a search of centuries holds no more than its last block of text.
class EventWriter {
 public:
  EventWriter(std::ostream& out, const EventTableOptions& options);
  void Add(const EventLine& line);
  // Closes the table and writes out what is left; false when the output
  // could not be written.
  bool Finish();

 private:
  std::ostream& out_;
  EventTableOptions options_;
  std::optional<ColumnWriter> records_;  // CSV and JSON
  std::string stamp_;                    // iCalendar's DTSTAMP
  long long lines_ = 0;
};

// The whole table at once.
std::string FormatEvents(std::span<const EventLine> lines, const EventTableOptions& options);
// The text table alone, as FormatEvents writes it with EventFormat::Text:
// for the page, which lists the events as text and so carries none of the
// other writers.
std::string FormatEventText(std::span<const EventLine> lines, const EventTableOptions& options);

// An iCalendar content line folded to lines of at most 75 octets, each
// ended by CRLF; continuation lines begin with a blank. A UTF-8 character
// is never split.
std::string FoldContentLine(std::string_view line);

}  // namespace talven
