#include "output/event_formats.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ephemeris/calendar.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "output/column_writer.h"

#include "platform/number_text.h"

namespace talven {

namespace {

// RFC 5545, 3.1: lines longer than 75 octets are folded.
constexpr std::size_t kContentLineOctets = 75;

// Width counts bytes. Text that is already as wide or wider comes back whole, so a long name
// shifts the rest of its row rather than being cut.
std::string Padded(std::string_view text, std::size_t width, bool right = false) {
  std::string padding(text.size() < width ? width - text.size() : 0, ' ');
  return right ? padding + std::string(text) : std::string(text) + padding;
}

// Needs hoursToUniversal to be set; the callers test it first. The hours are subtracted because
// they lead from local time to UT: with 5, an event at 12:00 UT is 07:00 local.
std::string LocalText(const EventLine& line, const EventTableOptions& options) {
  return MinuteText(line.event.julianDateUt - *options.hoursToUniversal / 24);
}

// RFC 5545, 3.3.11: backslash, semicolon, comma and newline are escaped in
// TEXT values.
std::string CalendarText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // The backslash goes in before the character itself, so "a,b" becomes "a\,b". A newline takes
    // the branch below instead and never reaches the output raw, where it would break the content
    // line.
    if (c == '\\' || c == ';' || c == ',') escaped += '\\';
    if (c == '\n') {
      escaped += "\\n";
      continue;
    }
    escaped += c;
  }
  return escaped;
}

bool IsEclipse(EventKind kind) { return InfoOf(kind).test == EventTest::Sun; }

// "partial 42%": the share of the diameter that crosses.
std::string PartialText(const SkyEvent& event) {
  return "partial " + FixedText(event.crossingFraction * 100, 0) + "%";
}

// "Tethys occults Rhea", "Dione eclipses Rhea".
std::string MutualPhrase(const SkyEvent& event) {
  const std::string by(PreciseMoonName(event.body.by.value_or(saturnItself)));
  const std::string moon(PreciseMoonName(event.body.moon));
  return by + (event.kind == EventKind::MutualOccultation ? " occults " : " eclipses ") + moon;
}

// "total, 100% covered, 0.24 mag" (of its light lost, for an eclipse).
std::string MutualCircumstances(const SkyEvent& event) {
  return std::string(MutualTypeName(event.mutualType)) + ", " + FixedText(event.mutualShare * 100, 0) + "% " +
         (event.kind == EventKind::MutualOccultation ? "covered" : "of its light lost") + ", " +
         FixedText(event.magnitudeDrop, 2) + " mag";
}

std::string Summary(const EventLine& line, const EventTableOptions& options) {
  if (IsMutualKind(line.event.kind)) return MutualPhrase(line.event);
  const std::string_view kind = EventKindName(line.event.kind);
  std::string summary = std::string(line.moonName.empty() ? "Saturn" : line.moonName) + " " + std::string(kind);
  if (options.contacts && !line.event.body.IsSaturn()) {
    summary += " (" + std::string(EventContactName(line.event.contact)) + " contact";
    if (line.event.partial) summary += ", " + PartialText(line.event);
    summary += ")";
  }
  return summary;
}

std::string TextHeader(const EventTableOptions& options) {
  std::string out = options.progressMarks ? " " : "";
  out += Padded("UT", 18);
  if (options.hoursToUniversal) out += Padded("Local", 18);
  out += Padded("Moon", 11) + Padded("Event", 22);
  if (options.contacts) out += Padded("Contact", 8);
  out += "Seen";
  if (options.site) out += "  Saturn alt  Sun alt";
  return out + '\n';
}

std::string TextRow(const EventLine& line, const EventTableOptions& options) {
  std::string row;
  if (options.progressMarks) row.push_back(line.inProgress ? '*' : ' ');
  row += Padded(MinuteText(line.event.julianDateUt), 18);
  if (options.hoursToUniversal) row += Padded(LocalText(line, options), 18);
  row += Padded(line.moonName.empty() ? "-" : line.moonName, 11);
  row += Padded(EventKindName(line.event.kind), 22);
  if (options.contacts) row += Padded(EventContactName(line.event.contact), 8);
  row += line.event.seen ? "yes " : "no  ";
  if (options.site) {
    // Right-aligned, appended in place: a row of every event at a site.
    const auto rightAligned = [&row](const std::string& text, std::size_t width) {
      if (text.size() < width) row.append(width - text.size(), ' ');
      row += text;
    };
    if (line.altitudes) {
      rightAligned(FixedText(line.altitudes->saturnDeg, 1), 12);
      rightAligned(FixedText(line.altitudes->sunDeg, 1), 9);
    } else {
      row.append(12 + 9, ' ');
    }
  }
  if (options.contacts && line.event.partial) row += "  " + PartialText(line.event);
  if (IsMutualKind(line.event.kind)) {
    row += "  " + MutualPhrase(line.event) + " (" + std::string(EventContactName(line.event.contact));
    if (line.event.contact == EventContact::Maximum) row += ": " + MutualCircumstances(line.event);
    row += ")";
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row + '\n';
}

// CSV and JSON: the same columns, local time and the altitudes only when
// asked for, the contacts' columns with the disc's contacts or the penumbra.
std::vector<RecordColumn> RecordColumns(const EventTableOptions& options) {
  std::vector<RecordColumn> columns = {{"ut", ""}};
  if (options.hoursToUniversal) columns.push_back({"local", ""});
  for (const char* name : {"moon", "kind", "seen"}) columns.push_back({name, ""});
  if (options.site) columns.insert(columns.end(), {{"saturnAltitudeDeg", ""}, {"sunAltitudeDeg", ""}});
  if (options.contacts) {
    for (const char* name : {"contact", "partial", "crossingFraction", "sunlitFraction"}) columns.push_back({name, ""});
  }
  if (options.progressMarks) columns.push_back({"inProgress", ""});
  // An eclipse's loss of light at its middle, and the moment to the second,
  // last, so that the columns before keep their places.
  columns.push_back({"magnitudeLoss", ""});
  columns.push_back({"utSeconds", ""});
  // The mutual events' last, so that the columns before keep their places;
  // the contact among them when the contacts' columns do not give it (a
  // mutual event is three rows whatever the contacts asked for).
  columns.push_back({"by", ""});
  if (!options.contacts) columns.push_back({"contact", ""});
  for (const char* name : {"type", "share", "magnitudeDrop"}) columns.push_back({name, ""});
  return columns;
}

void WriteRecord(ColumnWriter& writer, const EventLine& line, const EventTableOptions& options) {
  const bool json = options.format == EventFormat::Json;
  // A value a line does not have: empty in CSV, null in JSON.
  const auto fixedOrNone = [&](bool has, double value, int places) {
    if (has) writer.Fixed(value, places);
    else if (json) writer.Fixed(std::nan(""), places);
    else writer.Text("");
  };
  writer.Text(MinuteText(line.event.julianDateUt));
  if (options.hoursToUniversal) writer.Text(LocalText(line, options));
  const bool mutual = IsMutualKind(line.event.kind);
  // A text a line does not have: empty in CSV, null in JSON.
  const auto textOrNone = [&](bool has, std::string_view text) {
    if (has) writer.Text(text);
    else if (json) writer.Fixed(std::nan(""), 0);
    else writer.Text("");
  };
  writer.Text(line.moonName);
  writer.Text(EventKindName(line.event.kind));
  writer.Flag(line.event.seen);
  if (options.site && line.altitudes) {
    writer.Fixed(line.altitudes->saturnDeg, 2);
    writer.Fixed(line.altitudes->sunDeg, 2);
  } else if (options.site) {
    fixedOrNone(false, 0, 2);
    fixedOrNone(false, 0, 2);
  }
  if (options.contacts) {
    writer.Text(EventContactName(line.event.contact));
    writer.Flag(line.event.partial);
    fixedOrNone(line.event.partial, line.event.crossingFraction, 3);
    fixedOrNone(IsEclipse(line.event.kind), line.event.sunlitFraction, 3);
  }
  if (options.progressMarks) writer.Flag(line.inProgress);
  // Only an eclipse's end knows its middle; a total eclipse has lost all
  // its light: inf in CSV, null in JSON as for any infinite number.
  const double loss = line.event.magnitudeLoss;
  if (line.event.kind == EventKind::EclipseEnd && std::isinf(loss)) {
    if (json) writer.Fixed(loss, 3);
    else writer.Text("inf");
  } else {
    fixedOrNone(line.event.kind == EventKind::EclipseEnd && std::isfinite(loss), loss, 3);
  }
  writer.Text(SecondText(line.event.julianDateUt));
  textOrNone(mutual, mutual ? PreciseMoonName(line.event.body.by.value_or(saturnItself)) : std::string_view());
  if (!options.contacts) writer.Text(EventContactName(line.event.contact));
  textOrNone(mutual, MutualTypeName(line.event.mutualType));
  fixedOrNone(mutual, line.event.mutualShare, 3);
  fixedOrNone(mutual, line.event.magnitudeDrop, 3);
  writer.EndRecord();
}

// Opens the calendar only; the matching END:VCALENDAR comes from EventWriter::Finish, after the
// last event.
std::string IcsHeader(const EventTableOptions& options) {
  return FoldContentLine("BEGIN:VCALENDAR") + FoldContentLine("VERSION:2.0") +
         FoldContentLine("PRODID:-//" + CalendarText(options.producer) + "//EN") +
         FoldContentLine("CALSCALE:GREGORIAN");
}

std::string IcsEvent(const EventLine& line, const EventTableOptions& options, const std::string& stamp) {
  const bool mutual = IsMutualKind(line.event.kind);
  // A mutual event is one entry, written at its maximum's row, from its
  // first contact to its last (each of them given).
  if (mutual && line.event.contact != EventContact::Maximum) return {};
  std::string out;
  const auto add = [&out](std::string_view text) { out += FoldContentLine(text); };
  const bool spans = mutual && std::isfinite(line.event.mutualFirstJulianDateUt) &&
                     std::isfinite(line.event.mutualLastJulianDateUt);
  const std::string start = CalendarStampText(
      NearestGregorianMinute(spans ? line.event.mutualFirstJulianDateUt : line.event.julianDateUt));
  std::string who(line.moonName.empty() ? "saturn" : line.moonName);
  for (char& c : who) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  add("BEGIN:VEVENT");
  // The same event found again (the same moon, kind and minute) keeps its
  // UID, so that a calendar imported twice updates rather than doubles.
  std::string uid = start + "-" + who + "-" + std::string(EventKindName(line.event.kind));
  if (mutual) {
    std::string by(PreciseMoonName(line.event.body.by.value_or(saturnItself)));
    for (char& c : by) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    uid += "-by-" + by;
  } else if (options.contacts) {
    uid += '-';
    uid += EventContactName(line.event.contact);
  }
  add("UID:" + uid + "@talven");
  add("DTSTAMP:" + stamp);
  // An instant: without DTEND the event ends as it starts (RFC 5545,
  // 3.6.1); a DTEND must lie after DTSTART.
  add("DTSTART:" + CalendarSecondStampText(spans ? line.event.mutualFirstJulianDateUt : line.event.julianDateUt));
  // A mutual event lasts from its first contact to its last.
  if (spans && line.event.mutualLastJulianDateUt > line.event.mutualFirstJulianDateUt) {
    add("DTEND:" + CalendarSecondStampText(line.event.mutualLastJulianDateUt));
  }
  add("SUMMARY:" + CalendarText(Summary(line, options)));
  std::string description = line.event.seen ? "Can be seen." : "Cannot be seen: the moon is hidden then.";
  if (mutual) {
    description += " Greatest at " + MinuteText(line.event.julianDateUt) + " UT: " + MutualCircumstances(line.event) + ".";
  }
  if (options.site && line.altitudes) {
    description += " Saturn at " + FixedText(line.altitudes->saturnDeg, 1) + " deg, the Sun at " +
                   FixedText(line.altitudes->sunDeg, 1) + " deg.";
  }
  add("DESCRIPTION:" + CalendarText(description));
  add("TRANSP:TRANSPARENT");
  add("END:VEVENT");
  return out;
}

}  // namespace

// Works character by character, starting a new line before one that would not fit. A line of 100
// ASCII characters becomes 75 octets, then a blank and the remaining 25.
std::string FoldContentLine(std::string_view line) {
  std::string out;
  std::size_t used = 0;  // octets on the current physical line
  for (std::size_t i = 0; i < line.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    // The lead byte gives the length of the UTF-8 character: 0xC3, which begins "é", gives 2.
    // ASCII and stray continuation bytes count as 1.
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    // A character cut short by the end of the text would otherwise be counted past it.
    length = std::min(length, line.size() - i);
    // With 74 octets used, a two-octet character would make 76, so the line ends at 74 and the
    // character moves whole to the next.
    if (used + length > kContentLineOctets) {
      out += "\r\n ";
      // The blank that marks a continuation counts towards the 75, leaving 74 for text.
      used = 1;
    }
    out.append(line.substr(i, length));
    used += length;
    i += length;
  }
  return out + "\r\n";
}

// The stream is referred to, not copied, and must outlive the writer. Text and calendar headers go
// out at once, so a search without events still yields them.
EventWriter::EventWriter(std::ostream& out, const EventTableOptions& options) : out_(out), options_(options) {
  switch (options.format) {
    case EventFormat::Csv:
    case EventFormat::Json:
      records_.emplace(out, options.format == EventFormat::Csv ? RecordFormat::Csv : RecordFormat::Json,
                       RecordColumns(options));
      break;
    case EventFormat::Ics:
      // Worked out once, so that the calendar's events share one DTSTAMP.
      stamp_ = CalendarStampText(NearestGregorianMinute(options.stampJulianDateUt));
      out_ << IcsHeader(options);
      break;
    case EventFormat::Text: out_ << TextHeader(options); break;
  }
}

void EventWriter::Add(const EventLine& line) {
  switch (options_.format) {
    case EventFormat::Csv:
    case EventFormat::Json: WriteRecord(*records_, line, options_); break;
    case EventFormat::Ics: out_ << IcsEvent(line, options_, stamp_); break;
    case EventFormat::Text: out_ << TextRow(line, options_); break;
  }
  // The first line goes out at once, whatever the buffers hold back: a
  // reader of a long search sees it start.
  if (lines_++ == 0) {
    if (records_) {
      // The record writer holds text in a block of its own, which flushing the stream alone would
      // not bring out.
      records_->WriteOut();
    } else {
      out_.flush();
    }
  }
}

bool EventWriter::Finish() {
  if (records_) return records_->Finish();
  if (options_.format == EventFormat::Ics) out_ << FoldContentLine("END:VCALENDAR");
  out_.flush();
  // Stream errors stay set, so a write that failed in an earlier Add is reported here too.
  return static_cast<bool>(out_);
}

std::string FormatEvents(std::span<const EventLine> lines, const EventTableOptions& options) {
  std::ostringstream out;
  EventWriter writer(out, options);
  for (const EventLine& line : lines) writer.Add(line);
  writer.Finish();
  return out.str();
}

// Gives the text table whatever options.format says, without a stream; with no lines it is the
// header alone.
std::string FormatEventText(std::span<const EventLine> lines, const EventTableOptions& options) {
  std::string out = TextHeader(options);
  for (const EventLine& line : lines) out += TextRow(line, options);
  return out;
}

}  // namespace talven
