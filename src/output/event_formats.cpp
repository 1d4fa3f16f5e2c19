#include "output/event_formats.h"

#include <erfa.h>
#include <erfam.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/number_text.h"

namespace talven {

namespace {

constexpr double kMinutesPerDay = 1440;
// RFC 5545, 3.1: lines longer than 75 octets are folded.
constexpr std::size_t kContentLineOctets = 75;

struct CalendarMinute {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

CalendarMinute ToCalendarMinute(double julianDateUt) {
  // Days counted from midnight, so that the minute's rounding carries into
  // the day and on into the month and year.
  const double fromMidnight = julianDateUt + 0.5;
  double day = std::floor(fromMidnight);
  long long minuteOfDay = std::llround((fromMidnight - day) * kMinutesPerDay);
  if (minuteOfDay >= 1440) {
    minuteOfDay -= 1440;
    day += 1;
  }
  int year = 0, month = 0, dayOfMonth = 0;
  double fraction = 0;
  eraJd2cal(day, -0.5, &year, &month, &dayOfMonth, &fraction);
  return {year, month, dayOfMonth, static_cast<int>(minuteOfDay / 60), static_cast<int>(minuteOfDay % 60)};
}

void AppendNumber(std::string& out, long long value, int width) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
  if (value < 0) out += '-';
  for (auto length = static_cast<int>(end - digits); length < width; ++length) out += '0';
  out.append(digits, end);
}

std::string MinuteTextOf(const CalendarMinute& m, bool compact) {
  std::string text;
  AppendNumber(text, m.year, 4);
  if (!compact) text += '-';
  AppendNumber(text, m.month, 2);
  if (!compact) text += '-';
  AppendNumber(text, m.day, 2);
  text += compact ? 'T' : ' ';
  AppendNumber(text, m.hour, 2);
  if (!compact) text += ':';
  AppendNumber(text, m.minute, 2);
  if (compact) text += "00Z";
  return text;
}

std::string Fixed(double value, int places) {
  std::string result = platform::FixedText(value, places);
  // "-0.0" reads as a sign where there is none.
  if (result.find_first_not_of("-0.") == std::string::npos && result[0] == '-') result.erase(0, 1);
  return result;
}

std::string Padded(std::string_view text, std::size_t width, bool right = false) {
  std::string padding(text.size() < width ? width - text.size() : 0, ' ');
  return right ? padding + std::string(text) : std::string(text) + padding;
}

std::string LocalText(const EventLine& line, const EventTableOptions& options) {
  return MinuteText(line.event.julianDateUt - *options.hoursToUniversal / 24);
}

std::string JsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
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
      row += Padded(Fixed(line.altitudes->saturnDeg, 1), 12, true);
      row += Padded(Fixed(line.altitudes->sunDeg, 1), 9, true);
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + '\n';
  }
  return out;
}

std::string FormatCsv(std::span<const EventLine> lines, const EventTableOptions& options) {
  std::string out = "ut";
  if (options.hoursToUniversal) out += ",local";
  out += ",moon,kind,seen";
  if (options.site) out += ",saturnAltitudeDeg,sunAltitudeDeg";
  out += '\n';
  for (const EventLine& line : lines) {
    out += MinuteText(line.event.julianDateUt);
    // Appended piece by piece: each "," + text would build a string only to
    // copy it again.
    if (options.hoursToUniversal) out.append(",").append(LocalText(line, options));
    out.append(",").append(line.moonName).append(",").append(EventKindName(line.event.kind));
    out += line.event.seen ? ",1" : ",0";
    if (options.site && line.altitudes) {
      out.append(",").append(Fixed(line.altitudes->saturnDeg, 2)).append(",").append(Fixed(line.altitudes->sunDeg, 2));
    }
    out += '\n';
  }
  return out;
}

std::string FormatJson(std::span<const EventLine> lines, const EventTableOptions& options) {
  std::string out = "[";
  bool first = true;
  for (const EventLine& line : lines) {
    out += first ? "\n" : ",\n";
    first = false;
    out += "{\"ut\":" + JsonString(MinuteText(line.event.julianDateUt));
    if (options.hoursToUniversal) out += ",\"local\":" + JsonString(LocalText(line, options));
    out += ",\"moon\":" + JsonString(line.moonName);
    out += ",\"kind\":" + JsonString(EventKindName(line.event.kind));
    out += std::string(",\"seen\":") + (line.event.seen ? "true" : "false");
    if (options.site && line.altitudes) {
      out += ",\"saturnAltitudeDeg\":" + Fixed(line.altitudes->saturnDeg, 2);
      out += ",\"sunAltitudeDeg\":" + Fixed(line.altitudes->sunDeg, 2);
    }
    out += "}";
  }
  out += first ? "]\n" : "\n]\n";
  return out;
}

std::string FormatIcs(std::span<const EventLine> lines, const EventTableOptions& options) {
  std::string out;
  const auto add = [&out](std::string_view line) { out += FoldContentLine(line); };
  add("BEGIN:VCALENDAR");
  add("VERSION:2.0");
  add("PRODID:-//" + CalendarText(options.producer) + "//EN");
  add("CALSCALE:GREGORIAN");
  const std::string stamp = MinuteTextOf(ToCalendarMinute(options.stampJulianDateUt), true);
  for (const EventLine& line : lines) {
    const std::string start = MinuteTextOf(ToCalendarMinute(line.event.julianDateUt), true);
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
      description += " Saturn at " + Fixed(line.altitudes->saturnDeg, 1) + " deg, the Sun at " +
                     Fixed(line.altitudes->sunDeg, 1) + " deg.";
    }
    add("DESCRIPTION:" + CalendarText(description));
    add("TRANSP:TRANSPARENT");
    add("END:VEVENT");
  }
  add("END:VCALENDAR");
  return out;
}

}  // namespace

std::string MinuteText(double julianDateUt) { return MinuteTextOf(ToCalendarMinute(julianDateUt), false); }

std::optional<double> GregorianJulianDate(int year, int month, int day, int hour, int minute) {
  double zero = 0, days = 0;
  if (eraCal2jd(year, month, day, &zero, &days) != 0) return std::nullopt;
  return zero + days + (hour * 60.0 + minute) / kMinutesPerDay;
}

std::pair<std::optional<double>, std::optional<double>> GregorianMonth(int year, int month) {
  const std::optional<double> first = GregorianJulianDate(year, month, 1, 0, 0);
  if (!first) return {};
  return {first, month == 12 ? GregorianJulianDate(year + 1, 1, 1, 0, 0) : GregorianJulianDate(year, month + 1, 1, 0, 0)};
}

std::pair<int, int> GregorianMonthOf(double julianDateUt) {
  const CalendarMinute m = ToCalendarMinute(julianDateUt);
  return {m.year, m.month};
}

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
    case EventFormat::Csv: return FormatCsv(lines, options);
    case EventFormat::Json: return FormatJson(lines, options);
    case EventFormat::Ics: return FormatIcs(lines, options);
    case EventFormat::Text: break;
  }
  return FormatText(lines, options);
}

}  // namespace talven
