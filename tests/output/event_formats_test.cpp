// The events' text, CSV, JSON and calendar.
#include "output/event_formats.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

#include "ephemeris/calendar.h"

namespace talven {
namespace {

// Julian dates count days, so a minute is 1/1440 of one. The tests place their events by adding
// multiples of this to kTransit, and the expected strings follow by hand: 90 minutes after 18:42
// is 20:12.
constexpr double kMinute = 1.0 / 1440;
// 2027-01-03 18:42 UT.
const double kTransit = *GregorianJulianDate(2027, 1, 3, 18, 42);

// Four tests share these rows, so a changed value here changes expected strings in all of them.
// They cover a visible event, a hidden one, and one of Saturn itself, which has no moon name. Moon
// numbers start at 0 here, so 5 goes with Titan. The altitudes are picked for their rounding:
// -25.06 becomes -25.1 at one decimal, and -0.04 must lose its minus sign there but keep it at two
// decimals. Adding 1.5 days takes the last row to 06:42 two dates later.
std::vector<EventLine> Lines() {
  return {
      {{kTransit, EventBody::Moon(5), EventKind::ShadowStart, true}, "Titan", SiteAltitudes{35.24, -25.06}},
      {{kTransit + 90 * kMinute, EventBody::Moon(3), EventKind::EclipseEnd, false}, "Dione",
       SiteAltitudes{20.0, -0.04}},
      {{kTransit + 1.5, EventBody::Saturn(), EventKind::Opposition, true}, "", SiteAltitudes{-5.5, 12}},
  };
}

TEST(EventFormats, TextIsAlignedWithAHeaderAndTheOptionalColumns) {
  const std::vector<EventLine> lines = Lines();
  EventTableOptions options;
  options.site = true;
  // The value is what local time needs added to reach UT, so it is subtracted on the way to local:
  // 18:42 - (-1 h) = 19:42. Setting it is also what brings in the Local column, which is gone once
  // the options are reset below.
  options.hoursToUniversal = -1;  // local time is an hour ahead
  EXPECT_EQ(FormatEvents(Lines(), options),
            "UT                Local             Moon       Event                 Seen  Saturn alt  Sun alt\n"
            "2027-01-03 18:42  2027-01-03 19:42  Titan      shadow-start          yes         35.2    -25.1\n"
            "2027-01-03 20:12  2027-01-03 21:12  Dione      eclipse-end           no          20.0      0.0\n"
            "2027-01-05 06:42  2027-01-05 07:42  -          opposition            yes         -5.5     12.0\n");
  // Resetting drops the site and the local time together. The altitudes are still in the row, yet
  // their columns must go, because the options and not the data decide the layout.
  options = {};
  EXPECT_EQ(FormatEvents(std::span(lines).first(1), options),
            "UT                Moon       Event                 Seen\n"
            "2027-01-03 18:42  Titan      shadow-start          yes\n");
}

TEST(EventFormats, CsvAndJsonCarryTheFieldsForTools) {
  const std::vector<EventLine> lines = Lines();
  EventTableOptions options;
  options.format = EventFormat::Csv;
  options.site = true;
  // The altitudes stand between seen and magnitudeLoss with two decimals, so -0.04 stays as it is
  // where the text shows 0.0. Fields without a value are left empty but keep their commas, so each
  // record has as many fields as the header. The opposition has an empty moon field, not the dash
  // of the text.
  EXPECT_EQ(FormatEvents(Lines(), options),
            "ut,moon,kind,seen,saturnAltitudeDeg,sunAltitudeDeg,magnitudeLoss,utSeconds,by,contact,type,share,"
            "magnitudeDrop\n"
            "2027-01-03 18:42,Titan,shadow-start,1,35.24,-25.06,,2027-01-03 18:42:00,,centre,,,\n"
            "2027-01-03 20:12,Dione,eclipse-end,0,20.00,-0.04,,2027-01-03 20:12:00,,centre,,,\n"
            "2027-01-05 06:42,,opposition,1,-5.50,12.00,,2027-01-05 06:42:00,,centre,,,\n");
  options.format = EventFormat::Json;
  // With the site off, the altitude keys are left out altogether, while fields that merely lack a
  // value stay as null. A reader can therefore count on the same keys in each record made with the
  // same options.
  options.site = false;
  EXPECT_EQ(FormatEvents(std::span(lines).first(1), options),
            "[\n{\"ut\":\"2027-01-03 18:42\",\"moon\":\"Titan\",\"kind\":\"shadow-start\",\"seen\":true,\"magnitudeLoss\":null,\"utSeconds\":\"2027-01-03 18:42:00\","
            "\"by\":null,\"contact\":\"centre\",\"type\":null,\"share\":null,\"magnitudeDrop\":null}\n]\n");
  // No events must still give a complete JSON document.
  EXPECT_EQ(FormatEvents({}, options), "[]\n");
}

// With the disc's contacts: which contact each line is, the partial ones
// marked with the share that crosses, an eclipse's sunlight; the calendar's
// UIDs keep the contacts of one minute apart.
TEST(EventFormats, ContactsAndPartialEvents) {
  // The contact, the partial flag and the fractions are not part of the short initializer and are
  // set one by one. Here sunlitFraction stays unset, which must come out as an empty CSV field and
  // as null in JSON.
  SkyEvent first{kTransit, EventBody::Moon(5), EventKind::TransitStart, true};
  first.contact = EventContact::First;
  first.partial = true;
  // The text rounds this to a whole percentage, 8%, and the records keep three decimals, 0.084.
  first.crossingFraction = 0.084;
  SkyEvent eclipse{kTransit + 30 * kMinute, EventBody::Moon(3), EventKind::EclipseStart, false};
  eclipse.contact = EventContact::Second;
  // Zero is a real value, no sunlight at all, and must be written as 0.000. Treating it as missing
  // would make it look like the unset fraction of the transit above.
  eclipse.sunlitFraction = 0;
  // Same moon, kind and moment as the eclipse row before it; only the contact differs, left at its
  // default, the centre. That makes the pair a test of the calendar's UIDs.
  SkyEvent centre{kTransit + 30 * kMinute, EventBody::Moon(3), EventKind::EclipseStart, false};
  centre.sunlitFraction = 0.5;
  const std::vector<EventLine> lines = {{first, "Titan", std::nullopt}, {eclipse, "Dione", std::nullopt},
                                        {centre, "Dione", std::nullopt}};
  EventTableOptions options;
  // Besides adding the Contact column to the text, this moves the contact field of the records
  // from behind utSeconds to just after seen and adds partial and the two fractions behind it.
  options.contacts = true;
  EXPECT_EQ(FormatEvents(lines, options),
            "UT                Moon       Event                 Contact Seen\n"
            "2027-01-03 18:42  Titan      transit-start         first   yes   partial 8%\n"
            "2027-01-03 19:12  Dione      eclipse-start         second  no\n"
            "2027-01-03 19:12  Dione      eclipse-start         centre  no\n");
  options.format = EventFormat::Csv;
  EXPECT_EQ(FormatEvents(lines, options),
            "ut,moon,kind,seen,contact,partial,crossingFraction,sunlitFraction,magnitudeLoss,utSeconds,by,type,share,"
            "magnitudeDrop\n"
            "2027-01-03 18:42,Titan,transit-start,1,first,1,0.084,,,2027-01-03 18:42:00,,,,\n"
            "2027-01-03 19:12,Dione,eclipse-start,0,second,0,,0.000,,2027-01-03 19:12:00,,,,\n"
            "2027-01-03 19:12,Dione,eclipse-start,0,centre,0,,0.500,,2027-01-03 19:12:00,,,,\n");
  options.format = EventFormat::Json;
  EXPECT_NE(FormatEvents(std::span(lines).first(1), options)
                .find("\"contact\":\"first\",\"partial\":true,\"crossingFraction\":0.084,\"sunlitFraction\":null,\"magnitudeLoss\":null,"),
            std::string::npos);
  options.format = EventFormat::Ics;
  const std::string ics = FormatEvents(lines, options);
  // A UID is the UTC moment, the moon in lower case, the kind and, when contacts are listed, the
  // contact. Both eclipse rows fall at 19:12:00, so without the last part they would share one
  // UID, and a calendar program could take them for a single entry.
  EXPECT_NE(ics.find("UID:20270103T191200Z-dione-eclipse-start-second@talven\r\n"), std::string::npos);
  EXPECT_NE(ics.find("UID:20270103T191200Z-dione-eclipse-start-centre@talven\r\n"), std::string::npos);
  EXPECT_NE(ics.find("SUMMARY:Titan transit-start (first contact\\, partial 8%)\r\n"), std::string::npos) << ics;
}

// The records and the calendar to the second, the listing and the ut
// column to the nearest minute; the rounding carries into the day.
TEST(EventFormats, TimesToTheSecond) {
  struct Case {
    double julianDateUt;
    const char* minute;
    const char* second;
    const char* stamp;
  };
  // 1/86400 of a day.
  const double second = kMinute / 60;
  // Minute and second are each rounded from the moment itself. At 29.6 s the second rounds up to
  // 30 but the minute stays 18:42; rounding the already rounded 18:42:30 would give 18:43. At 31 s
  // the two columns rightly differ, 18:43 beside 18:42:31. In the last case 5 h 17 min after 18:42
  // is 23:59, and 59.7 s more rounds to midnight, so the date has to move on as well.
  const Case cases[] = {
      {kTransit + 29.6 * second, "2027-01-03 18:42", "2027-01-03 18:42:30", "DTSTART:20270103T184230Z"},
      {kTransit + 31 * second, "2027-01-03 18:43", "2027-01-03 18:42:31", "DTSTART:20270103T184231Z"},
      {kTransit + (5 * 60 + 17) * kMinute + 59.7 * second, "2027-01-04 00:00", "2027-01-04 00:00:00",
       "DTSTART:20270104T000000Z"},
  };
  for (const Case& c : cases) {
    const std::vector<EventLine> lines = {{SkyEvent{c.julianDateUt, EventBody::Moon(5), EventKind::TransitStart, true}, "Titan",
                                           std::nullopt}};
    EventTableOptions options;
    options.format = EventFormat::Csv;
    EXPECT_EQ(FormatEvents(lines, options),
              std::string("ut,moon,kind,seen,magnitudeLoss,utSeconds,by,contact,type,share,magnitudeDrop\n") +
                  c.minute + ",Titan,transit-start,1,," + c.second + ",,centre,,,\n");
    options.format = EventFormat::Text;
    // The header takes 55 characters and its line break, so the first row starts at offset 56, and
    // its date and minute fill 16 characters. A change of column widths in the text shifts this
    // offset.
    EXPECT_EQ(FormatEvents(lines, options).substr(56, 16), c.minute);
    options.format = EventFormat::Ics;
    EXPECT_NE(FormatEvents(lines, options).find(std::string(c.stamp) + "\r\n"), std::string::npos) << c.stamp;
  }
}

// An eclipse's end gives the light lost at its middle: a number, inf (JSON
// null) for a total eclipse, nothing when its start was not seen.
TEST(EventFormats, MagnitudeLostAtAnEclipsesMiddle) {
  SkyEvent partial{kTransit, EventBody::Moon(5), EventKind::EclipseEnd, true};
  partial.magnitudeLoss = 1.1437;
  SkyEvent total{kTransit, EventBody::Moon(0), EventKind::EclipseEnd, true};
  // A total eclipse loses all the light, which is an infinite magnitude. CSV can write inf, but
  // JSON has no such number and gets null, so in JSON a total eclipse and an unknown loss look
  // alike.
  total.magnitudeLoss = std::numeric_limits<double>::infinity();
  // magnitudeLoss is left unset on purpose: the CSV field must be empty, neither 0 nor inf.
  const SkyEvent unknown{kTransit, EventBody::Moon(1), EventKind::EclipseEnd, true};
  const std::vector<EventLine> lines = {
      {partial, "Titan", std::nullopt}, {total, "Mimas", std::nullopt}, {unknown, "Enceladus", std::nullopt}};
  EventTableOptions options;
  options.format = EventFormat::Csv;
  EXPECT_EQ(FormatEvents(lines, options),
            "ut,moon,kind,seen,magnitudeLoss,utSeconds,by,contact,type,share,magnitudeDrop\n"
            "2027-01-03 18:42,Titan,eclipse-end,1,1.144,2027-01-03 18:42:00,,centre,,,\n"
            "2027-01-03 18:42,Mimas,eclipse-end,1,inf,2027-01-03 18:42:00,,centre,,,\n"
            "2027-01-03 18:42,Enceladus,eclipse-end,1,,2027-01-03 18:42:00,,centre,,,\n");
  options.format = EventFormat::Json;
  const std::string json = FormatEvents(lines, options);
  // The searched text starts at the moon's name, so the value found is known to belong to that
  // moon's record.
  EXPECT_NE(json.find("\"moon\":\"Titan\",\"kind\":\"eclipse-end\",\"seen\":true,\"magnitudeLoss\":1.144,"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"moon\":\"Mimas\",\"kind\":\"eclipse-end\",\"seen\":true,\"magnitudeLoss\":null,"),
            std::string::npos)
      << json;
}

// A mutual event: three rows that name both moons, its circumstances at the
// maximum, and one calendar entry from the first contact to the last.
TEST(EventFormats, MutualEventsNameBothMoons) {
  std::vector<EventLine> lines;
  for (const auto& [minutes, contact] : {std::pair{0, EventContact::First}, std::pair{4, EventContact::Maximum},
                                         std::pair{8, EventContact::Last}}) {
    // The first number of the pair is the moon that is covered, Rhea, and the second the one in
    // front, Tethys. The row below is given only the name Rhea, so the writer has to find Tethys
    // from the pair.
    SkyEvent row{kTransit + minutes * kMinute, EventBody::Pair(4, 2), EventKind::MutualOccultation, true};
    row.contact = contact;
    // Each of the three rows carries the first and last moments of the whole event as well as its
    // own.
    row.mutualFirstJulianDateUt = kTransit;
    row.mutualLastJulianDateUt = kTransit + 8 * kMinute;
    // Type, share and drop are set on all three rows, yet the text prints them only at the
    // maximum. There 0.4213 becomes 42% and 0.3081 becomes 0.31 mag; the CSV keeps three decimals,
    // 0.421 and 0.308.
    row.mutualType = MutualType::Partial;
    row.mutualShare = 0.4213;
    row.magnitudeDrop = 0.3081;
    lines.push_back({row, "Rhea", std::nullopt});
  }
  EventTableOptions options;
  EXPECT_EQ(FormatEvents(lines, options),
            "UT                Moon       Event                 Seen\n"
            "2027-01-03 18:42  Rhea       mutual-occultation    yes   Tethys occults Rhea (first)\n"
            "2027-01-03 18:46  Rhea       mutual-occultation    yes   Tethys occults Rhea (maximum: partial, 42% "
            "covered, 0.31 mag)\n"
            "2027-01-03 18:50  Rhea       mutual-occultation    yes   Tethys occults Rhea (last)\n");
  options.format = EventFormat::Csv;
  EXPECT_EQ(FormatEvents(std::span(lines).subspan(1, 1), options),
            "ut,moon,kind,seen,magnitudeLoss,utSeconds,by,contact,type,share,magnitudeDrop\n"
            "2027-01-03 18:46,Rhea,mutual-occultation,1,,2027-01-03 18:46:00,Tethys,maximum,partial,0.421,0.308\n");
  options.format = EventFormat::Ics;
  const std::string ics = FormatEvents(lines, options);
  // The first and the last match are at the same place only if the three rows gave no more than
  // one entry; the next check shows that there is one.
  EXPECT_EQ(ics.find("BEGIN:VEVENT"), ics.rfind("BEGIN:VEVENT")) << ics;
  EXPECT_NE(ics.find("DTSTART:20270103T184200Z\r\nDTEND:20270103T185000Z\r\nSUMMARY:Tethys occults Rhea\r\n"),
            std::string::npos)
      << ics;
}

TEST(EventWriter, TheFirstLineIsOutBeforeTheRestIsFoundAndTheWholeIsTheTable) {
  // Each format: after the first Add the stream holds the head and that
  // line (a reader of a long search sees it at once); at Finish it holds
  // exactly the table FormatEvents makes.
  const std::vector<EventLine> lines = Lines();
  // The text searched for in each format comes from the first row alone. For text, CSV and
  // calendar it includes the line break, so the line must be out whole.
  const struct {
    EventFormat format;
    const char* firstLineEnd;
  } cases[] = {{EventFormat::Text, "shadow-start          yes\n"},
               {EventFormat::Csv, "2027-01-03 18:42,Titan,shadow-start,1,,2027-01-03 18:42:00,,centre,,,\n"},
               {EventFormat::Json, "\"seen\":true,\"magnitudeLoss\":null,\"utSeconds\":\"2027-01-03 18:42:00\","},
               {EventFormat::Ics, "SUMMARY:Titan shadow-start\r\n"}};
  for (const auto& c : cases) {
    EventTableOptions options;
    options.format = c.format;
    std::ostringstream out;
    EventWriter writer(out, options);
    writer.Add(lines[0]);
    EXPECT_NE(out.str().find(c.firstLineEnd), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("Dione"), std::string::npos) << out.str();
    writer.Add(lines[1]);
    writer.Add(lines[2]);
    // Finish has to come before the comparison, since the ends of the JSON array and of the
    // calendar can only be written once no more rows will follow.
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(out.str(), FormatEvents(lines, options));
  }
}

TEST(EventFormats, CalendarLinesAreFoldedAndItsUidsStable) {
  // Folding: 75 octets a line with CRLF, continuation lines begin with a
  // blank, and a character of several octets stays whole.
  EXPECT_EQ(FoldContentLine("SHORT"), "SHORT\r\n");
  const std::string long80(80, 'a');
  EXPECT_EQ(FoldContentLine(long80), std::string(75, 'a') + "\r\n " + std::string(5, 'a') + "\r\n");
  // The accented letter is two octets in UTF-8, octets 75 and 76 of this line. Cutting at 75 would
  // split it, so the first line must stop at 74. The c stands in a literal of its own because it
  // is a hex digit and would otherwise be read as part of the escape before it.
  const std::string accents = std::string(74, 'b') + "\xc3\xa9" + "c";
  EXPECT_EQ(FoldContentLine(accents), std::string(74, 'b') + "\r\n \xc3\xa9" + "c\r\n");

  EventTableOptions options;
  options.format = EventFormat::Ics;
  options.site = true;
  // A fixed stamp makes DTSTAMP predictable.
  options.stampJulianDateUt = *GregorianJulianDate(2026, 12, 24, 10, 0);
  const std::string ics = FormatEvents(Lines(), options);
  EXPECT_EQ(ics.substr(0, 17), "BEGIN:VCALENDAR\r\n");
  EXPECT_NE(ics.find("UID:20270103T184200Z-titan-shadow-start@talven\r\n"), std::string::npos);
  // Saturn's own events have an empty name, so the UID puts saturn in the moon's place.
  EXPECT_NE(ics.find("UID:20270105T064200Z-saturn-opposition@talven\r\n"), std::string::npos);
  EXPECT_NE(ics.find("DTSTAMP:20261224T100000Z\r\n"), std::string::npos);
  EXPECT_NE(ics.find("SUMMARY:Dione eclipse-end\r\n"), std::string::npos);
  // A comma in a text value is escaped.
  EXPECT_NE(ics.find("Saturn at 35.2 deg\\, the Sun at -25.1 deg."), std::string::npos);
  EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");
  for (std::size_t at = 0; (at = ics.find('\n', at)) != std::string::npos; ++at) EXPECT_EQ(ics[at - 1], '\r');
  // The hidden Dione's description runs past 75 octets: the file carries it
  // folded, and unfolded it is whole.
  std::string unfolded;
  std::size_t lineStart = 0;
  // Each pass takes one line up to its CRLF, and the step moves both positions past those two
  // characters. If a blank follows, the line is continued: one more step skips the blank, and no
  // line break is added, so the pieces join again. The size check keeps the last CRLF from reading
  // past the end.
  for (std::size_t at = 0; (at = ics.find("\r\n", at)) != std::string::npos; lineStart = at += 2) {
    EXPECT_LE(at - lineStart, 75u) << ics.substr(lineStart, at - lineStart);
    unfolded += ics.substr(lineStart, at - lineStart);
    if (at + 2 < ics.size() && ics[at + 2] == ' ') ++at;  // the blank starting a continuation
    else unfolded += '\n';
  }
  // The line breaks at both ends make this match the whole unfolded line, with nothing before or
  // after it. The Sun's -0.04 appears as 0.0 here too.
  EXPECT_NE(unfolded.find("\nDESCRIPTION:Cannot be seen: the moon is hidden then. Saturn at 20.0 deg\\, the Sun "
                          "at 0.0 deg.\n"),
            std::string::npos)
      << unfolded;
}

}  // namespace
}  // namespace talven
