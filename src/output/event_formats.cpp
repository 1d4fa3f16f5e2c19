#include "output/event_formats.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ephemeris/calendar.h"
#include "output/column_writer.h"

#include "platform/number_text.h"

namespace talven {

namespace {

// RFC 5545, 3.1: lines longer than 75 octets are folded.
constexpr std::size_t kContentLineOctets = 75;

std::string Padded(std::string_view text, std::size_t width, bool right = false) {
  std::string padding(text.size() < width ? width - text.size() : 0, ' ');
  return right ? padding + std::string(text) : std::string(text) + padding;
}

std::string LocalText(const EventLine& line, const EventTableOptions& options) {
  return MinuteText(line.event.julianDateUt - *options.hoursToUniversal / 24);
}

// RFC 5545, 3.3.11: backslash, semicolon, comma and newline are escaped in
// TEXT values.
std::string CalendarText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\' || c == ';' || c == ',') escaped += '\\';
    if (c == '\n') {
      escaped += "\\n";
      continue;
    }
    escaped += c;
  }
  return escaped;
}

std::string Summary(const EventLine& line) {
  const std::string_view kind = EventKindName(line.event.kind);
  return std::string(line.moonName.empty() ? "Saturn" : line.moonName) + " " + std::string(kind);
}

std::string FormatText(std::span<const EventLine> lines, const EventTableOptions& options) {
  std::string out = Padded("UT", 18);
  if (options.hoursToUniversal) out += Padded("Local", 18);
  out += Padded("Moon", 11) + Padded("Event", 22) + "Seen";
  if (options.site) out += "  Saturn alt  Sun alt";
  out += '\n';
  for (const EventLine& line : lines) {
    std::string row = Padded(MinuteText(line.event.julianDateUt), 18);
    if (options.hoursToUniversal) row += Padded(LocalText(line, options), 18);
    row += Padded(line.moonName.empty() ? "-" : line.moonName, 11);
    row += Padded(EventKindName(line.event.kind), 22);
    row += line.event.seen ? "yes " : "no  ";
    if (options.site && line.altitudes) {
      row += Padded(FixedText(line.altitudes->saturnDeg, 1), 12, true);
      row += Padded(FixedText(line.altitudes->sunDeg, 1), 9, true);
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + '\n';
  }
  return out;
}

// CSV and JSON: the same columns, local time and the altitudes only when
// asked for.
std::string FormatRecords(std::span<const EventLine> lines, const EventTableOptions& options, RecordFormat format) {
  std::vector<RecordColumn> columns = {{"ut", ""}};
  if (options.hoursToUniversal) columns.push_back({"local", ""});
  for (const char* name : {"moon", "kind", "seen"}) columns.push_back({name, ""});
  if (options.site) columns.insert(columns.end(), {{"saturnAltitudeDeg", ""}, {"sunAltitudeDeg", ""}});
  ColumnWriter writer(format, std::move(columns));
  for (const EventLine& line : lines) {
    writer.Text(MinuteText(line.event.julianDateUt));
    if (options.hoursToUniversal) writer.Text(LocalText(line, options));
    writer.Text(line.moonName);
    writer.Text(EventKindName(line.event.kind));
    writer.Flag(line.event.seen);
    if (options.site && line.altitudes) {
      writer.Fixed(line.altitudes->saturnDeg, 2);
      writer.Fixed(line.altitudes->sunDeg, 2);
    }
    writer.EndRecord();
  }
  writer.Finish();
  return std::string(writer.Kept());
}

std::string FormatIcs(std::span<const EventLine> lines, const EventTableOptions& options) {
  std::string out;
  const auto add = [&out](std::string_view line) { out += FoldContentLine(line); };
  add("BEGIN:VCALENDAR");
  add("VERSION:2.0");
  add("PRODID:-//" + CalendarText(options.producer) + "//EN");
  add("CALSCALE:GREGORIAN");
  const std::string stamp = CalendarStampText(NearestGregorianMinute(options.stampJulianDateUt));
  for (const EventLine& line : lines) {
    const std::string start = CalendarStampText(NearestGregorianMinute(line.event.julianDateUt));
    std::string who(line.moonName.empty() ? "saturn" : line.moonName);
    for (char& c : who) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    add("BEGIN:VEVENT");
    // The same event found again (the same moon, kind and minute) keeps its
    // UID, so that a calendar imported twice updates rather than doubles.
    add("UID:" + start + "-" + who + "-" + std::string(EventKindName(line.event.kind)) + "@talven");
    add("DTSTAMP:" + stamp);
    // An instant: without DTEND the event ends as it starts (RFC 5545,
    // 3.6.1); a DTEND must lie after DTSTART.
    add("DTSTART:" + start);
    add("SUMMARY:" + CalendarText(Summary(line)));
    std::string description = line.event.seen ? "Can be seen." : "Cannot be seen: the moon is hidden then.";
    if (options.site && line.altitudes) {
      description += " Saturn at " + FixedText(line.altitudes->saturnDeg, 1) + " deg, the Sun at " +
                     FixedText(line.altitudes->sunDeg, 1) + " deg.";
    }
    add("DESCRIPTION:" + CalendarText(description));
    add("TRANSP:TRANSPARENT");
    add("END:VEVENT");
  }
  add("END:VCALENDAR");
  return out;
}

}  // namespace

std::string FoldContentLine(std::string_view line) {
  std::string out;
  std::size_t used = 0;  // octets on the current physical line
  for (std::size_t i = 0; i < line.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    length = std::min(length, line.size() - i);
    if (used + length > kContentLineOctets) {
      out += "\r\n ";
      used = 1;
    }
    out.append(line.substr(i, length));
    used += length;
    i += length;
  }
  return out + "\r\n";
}

std::string FormatEvents(std::span<const EventLine> lines, const EventTableOptions& options) {
  switch (options.format) {
    case EventFormat::Csv: return FormatRecords(lines, options, RecordFormat::Csv);
    case EventFormat::Json: return FormatRecords(lines, options, RecordFormat::Json);
    case EventFormat::Ics: return FormatIcs(lines, options);
    case EventFormat::Text: break;
  }
  return FormatText(lines, options);
}

}  // namespace talven
