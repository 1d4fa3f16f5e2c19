/*
 * Works out one observing night at a site and renders it as text lines or as JSON. MakeNightReport
 * first computes the night's times, then searches for events only inside the observing window, if
 * there is one. NightTextLines and NightJson only read the finished report, so the two outputs
 * show the same night. Moments stay Julian dates in UT until they are written. A missing one
 * becomes words in the text and null in the JSON.
 */
#include "night/night_report.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "ephemeris/calendar.h"
#include "night/night_plan.h"
#include "output/column_writer.h"
#include "planning/site_sky.h"

namespace talven {

namespace {

// The label column of the text: "Start of astronomical twilight" and a blank.
constexpr std::size_t kLabelWidth = 31;

// Text already as wide as the column is returned whole, never cut, so an overlong label pushes its
// value to the right.
std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// Month and day are zero-padded, so 9 March 2025 gives "2025-03-09": ten characters and the
// terminator, within the 16 of the buffer.
std::string DateText(int year, int month, int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string Degrees(double value, int places) { return FixedText(value, places); }

// For numbers given by the user or the limits, where no count of decimals is set; the overload
// with places is for computed values. The string is built from what WriteShortest returns, so the
// buffer needs no terminating zero.
std::string JsonNumber(double value) {
  char digits[32];
  return std::string(digits, platform::WriteShortest(digits, digits + sizeof digits, value));
}

// "48.2 N, 16.4 E, 180 m": the site as a person reads it.
std::string SiteWords(const ObserverSite& site) {
  // The sign moves into the letter: latitude -33.9 reads "33.9 S". Zero counts as north and east.
  std::string words = JsonNumber(std::fabs(site.latitudeDeg)) + (site.latitudeDeg < 0 ? " S, " : " N, ") +
                      JsonNumber(std::fabs(site.longitudeDeg)) + (site.longitudeDeg < 0 ? " W" : " E");
  // A height of exactly 0 is left out of the words; the JSON still writes it.
  if (site.heightM != 0) words += ", " + FixedText(site.heightM, 0) + " m";
  return words;
}

// Collects the text's lines in order, with the labels padded to one column. When hoursToUniversal
// is set, a written moment carries the local time after the universal one.
class TextLines {
 public:
  TextLines(std::optional<double> hoursToUniversal) : hoursToUniversal_(hoursToUniversal) {}

  void Line(std::string text) { lines_.push_back(std::move(text)); }
  void Row(std::string_view label, const std::string& text) { Line(Padded(label, kLabelWidth) + text); }
  // A moment, or the words for its absence.
  void Moment(std::string_view label, const std::optional<double>& julianDateUt, std::string_view absent,
              std::string_view after = {}) {
    // The absent words are used only without a value and the after text only with one, so callers
    // may pass both without testing first.
    if (!julianDateUt) {
      Row(label, std::string(absent));
      return;
    }
    Row(label, MomentText(*julianDateUt) + std::string(after));
  }
  std::string MomentText(double julianDateUt) const {
    std::string text = SecondText(julianDateUt);
    // Hours are divided by 24 because Julian dates count days. With -1 hours, 23:30 UTC becomes
    // 00:30 local. The five characters from position 11 are the hour and minute after a
    // ten-character date and a separator, so a change of date is not shown; a text shorter than 11
    // characters would make substr throw.
    if (hoursToUniversal_) text += "  local " + SecondText(julianDateUt - *hoursToUniversal_ / 24).substr(11, 5);
    return text;
  }
  // Moves the lines out, so call it last and once.
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  std::optional<double> hoursToUniversal_;
  std::vector<std::string> lines_;
};

// What a twilight's missing end or start is in words.
std::string TwilightAbsence(const SunCrossings& crossings, double depthDeg) {
  // With a depth of 18, a Sun that never gets that low reads "none: the Sun stays less than 18 deg
  // down". Callers build these words even when the moment exists; Moment then ignores them.
  const std::string depth = FixedText(depthDeg, 0);
  switch (crossings.crossing) {
    case Crossing::StaysAbove: return "none: the Sun stays less than " + depth + " deg down";
    case Crossing::StaysBelow: return "none: the Sun stays more than " + depth + " deg down";
    case Crossing::Crosses: break;
  }
  // Reached when the Sun does cross this depth but the moment asked for is missing.
  return "none this night";
}

// Brings its own quotes, because null must stand unquoted in JSON; callers must not add any.
std::string JsonMoment(const std::optional<double>& julianDateUt) {
  if (!julianDateUt) return "null";
  std::string text = "\"";
  text += SecondText(*julianDateUt);
  text += '"';
  return text;
}

EventTableOptions EventOptions(EventFormat format, std::optional<double> hoursToUniversal) {
  EventTableOptions options;
  options.format = format;
  options.hoursToUniversal = hoursToUniversal;
  // The report's events come from a query with a site, so they carry altitudes to print.
  options.site = true;
  return options;
}

}  // namespace

std::string JsonNumber(const std::optional<double>& value, int places) {
  return value ? FixedText(*value, places) : "null";
}

// Returns nothing only when the date yields no start of night. A night without an observing window
// is still a full report, with its times filled and its events empty.
std::optional<NightReport> MakeNightReport(const ObserverSite& site, int year, int month, int day,
                                           const NightLimits& limits) {
  const std::optional<double> first = NightStartJulianDate(site, year, month, day);
  if (!first) return std::nullopt;
  // This sky serves the night's times alone. PlanNight builds its own from query.site for the
  // events' altitudes.
  SiteSky nightSky(site, SiteNutation::Abridged);
  NightReport report{site, year, month, day, limits, ComputeNightTimes(nightSky, site, *first, limits), {}};
  const NightTimes& times = report.times;
  // Tests only the window's start; the end is read below on the rule that both are set together.
  if (!times.windowStartJulianDateUt) return report;

  NightQuery query;
  query.events.firstJulianDateUt = *times.windowStartJulianDateUt;
  query.events.lastJulianDateUt = *times.windowEndJulianDateUt;
  query.events.moons.fill(true);
  query.events.kinds.fill(true);
  // The events' altitudes as the events command has them.
  query.site = site;
  query.minimumSaturnAltitudeDeg = limits.minimumSaturnAltitudeDeg;
  // The limit is a depth below the horizon and the query wants an altitude, hence the sign: 18
  // degrees down becomes -18. As visibleOnly stays false, these limits drop no event from the
  // list; the window alone bounds it. With no progress moment given, contacts count as in progress
  // at the window's start.
  query.maximumSunAltitudeDeg = -limits.sunBelowDeg;
  PlanNight(query, [&](const PlannedEvent& event) { report.events.push_back(EventLineOf(event)); });
  return report;
}

// The rows follow a fixed order: Sun and twilights, Saturn, Moon, then window and events. The
// hours affect only how moments are written, and eventTimes decides whether the event table gets
// local times too.
std::vector<std::string> NightTextLines(const NightReport& report, std::optional<double> hoursToUniversal,
                                        EventTimes eventTimes) {
  const NightTimes& t = report.times;
  TextLines out(hoursToUniversal);
  out.Line("The night of " + DateText(report.year, report.month, report.day) + " at " + SiteWords(report.site));
  // Hours of -2 read "local time is UTC + 2 h", the opposite sign to the value held.
  if (hoursToUniversal) {
    // Local time is UTC less the hours added to it to get UTC.
    out.Line(std::string("Times UTC; local time is UTC ") + (*hoursToUniversal > 0 ? "- " : "+ ") +
             JsonNumber(std::fabs(*hoursToUniversal)) + " h");
  } else {
    out.Line("Times UTC");
  }
  out.Line("");

  // A Sun that does not cross the horizon gets one row for the whole night, and the Sunrise row
  // further down is then left out. The twilight rows are written in any case, evening ends before
  // morning starts.
  switch (t.sun.crossing) {
    case Crossing::StaysAbove: out.Row("Sun", "up all night: it does not set"); break;
    case Crossing::StaysBelow: out.Row("Sun", "down all day: it does not rise"); break;
    case Crossing::Crosses: out.Moment("Sunset", t.sun.downJulianDateUt, "none this night"); break;
  }
  out.Moment("End of civil twilight", t.civil.downJulianDateUt, TwilightAbsence(t.civil, civilTwilightDeg));
  out.Moment("End of nautical twilight", t.nautical.downJulianDateUt,
             TwilightAbsence(t.nautical, nauticalTwilightDeg));
  out.Moment("End of astronomical twilight", t.astronomical.downJulianDateUt,
             TwilightAbsence(t.astronomical, astronomicalTwilightDeg));
  out.Moment("Start of astronomical twilight", t.astronomical.upJulianDateUt,
             TwilightAbsence(t.astronomical, astronomicalTwilightDeg));
  out.Moment("Start of nautical twilight", t.nautical.upJulianDateUt,
             TwilightAbsence(t.nautical, nauticalTwilightDeg));
  out.Moment("Start of civil twilight", t.civil.upJulianDateUt, TwilightAbsence(t.civil, civilTwilightDeg));
  if (t.sun.crossing == Crossing::Crosses) out.Moment("Sunrise", t.sun.upJulianDateUt, "none this night");
  out.Line("");

  switch (t.saturnHorizon) {
    case Crossing::StaysAbove:
      out.Row("Saturn", "up all night: it does not set");
      break;
    case Crossing::StaysBelow:
      out.Row("Saturn", "below the horizon all night: it does not rise");
      break;
    case Crossing::Crosses:
      out.Moment("Saturn rises", t.saturnRiseJulianDateUt, "not this night");
      break;
  }
  // A Saturn that never sets still transits, so only one that stays below the horizon loses this
  // row. The rows stand in the order rise, transit, set, whichever comes first in the night.
  if (t.saturnHorizon != Crossing::StaysBelow) {
    out.Moment("Saturn transits", t.saturnTransitJulianDateUt, "not this night",
               t.saturnTransitAltitudeDeg ? "  at " + Degrees(*t.saturnTransitAltitudeDeg, 1) + " deg" : "");
  }
  if (t.saturnHorizon == Crossing::Crosses) out.Moment("Saturn sets", t.saturnSetJulianDateUt, "not this night");

  // The fraction runs from 0 to 1: 0.47 reads "47% lit".
  out.Row("Moon", FixedText(t.moonIlluminatedFraction * 100, 0) + "% lit, " +
                      (t.moonWaxing ? "waxing" : "waning"));
  // The Moon's altitude and separation are read without a check of their own, so they must be set
  // whenever the moment of darkness is.
  if (t.darknessJulianDateUt) {
    out.Moment("At the darkness's start", t.darknessJulianDateUt, "");
    out.Row("", "the Moon at altitude " + Degrees(*t.moonAltitudeDeg, 1) + " deg, " +
                    Degrees(*t.moonSeparationDeg, 1) + " deg from Saturn");
  } else {
    out.Row("", "no darkness: the Sun stays less than " + JsonNumber(report.limits.sunBelowDeg) + " deg down");
  }
  out.Line("");

  // Shared by both branches: the same limits explain a window that was found and one that was not.
  const std::string saturnLimit = "at least " + JsonNumber(report.limits.minimumSaturnAltitudeDeg) + " deg up";
  const std::string sunLimit = "at least " + JsonNumber(report.limits.sunBelowDeg) + " deg down";
  if (t.windowStartJulianDateUt) {
    out.Row("Window", "from " + out.MomentText(*t.windowStartJulianDateUt));
    out.Row("", "to   " + out.MomentText(*t.windowEndJulianDateUt));
    out.Row("", "(Saturn " + saturnLimit + ",");
    out.Row("", " the Sun " + sunLimit + ")");
    out.Line("");
    if (report.events.empty()) {
      out.Line("No events in the window.");
    } else {
      out.Line("Events in the window:");
      const std::string table = FormatEventText(
          report.events,
          EventOptions(EventFormat::Text, eventTimes == EventTimes::WithLocal ? hoursToUniversal : std::nullopt));
      // Splits the table so that its rows become lines of the report. "a\nb\n" gives "a" and "b"
      // and stops, since start then equals the size: a final newline adds no empty line. Without
      // one, substr runs to the end of the table.
      for (std::size_t start = 0; start < table.size();) {
        const std::size_t end = table.find('\n', start);
        out.Line(table.substr(start, end - start));
        start = end == std::string::npos ? table.size() : end + 1;
      }
    }
  } else {
    out.Row("Window", "none: Saturn is never " + saturnLimit);
    out.Row("", "while the Sun is " + sunLimit);
  }
  return out.Take();
}

// Only the event list receives the hours; the other moments are written in universal time. The
// JSON is joined by hand, so commas and braces sit in the literals and must be kept in step when a
// key is added.
std::string NightJson(const NightReport& report, std::optional<double> hoursToUniversal) {
  const NightTimes& t = report.times;
  // Writes two moments as one object. Both keys are present even without values, as in
  // {"set":null,"rise":null}.
  const auto pair = [](std::string_view first, const std::optional<double>& a, std::string_view second,
                       const std::optional<double>& b) {
    return "{\"" + std::string(first) + "\":" + JsonMoment(a) + ",\"" + std::string(second) + "\":" + JsonMoment(b) +
           "}";
  };
  std::string json = "{\n";
  json += "\"site\":{\"latitudeDeg\":" + JsonNumber(report.site.latitudeDeg) +
          ",\"longitudeDeg\":" + JsonNumber(report.site.longitudeDeg) +
          ",\"heightM\":" + JsonNumber(report.site.heightM) + "},\n";
  json += "\"date\":\"" + DateText(report.year, report.month, report.day) + "\",\n";
  json += "\"night\":" + pair("start", t.firstJulianDateUt, "end", t.lastJulianDateUt) + ",\n";
  json += "\"sun\":" + pair("set", t.sun.downJulianDateUt, "rise", t.sun.upJulianDateUt) + ",\n";
  json += "\"twilight\":{\"civil\":" + pair("end", t.civil.downJulianDateUt, "start", t.civil.upJulianDateUt) +
          ",\n \"nautical\":" + pair("end", t.nautical.downJulianDateUt, "start", t.nautical.upJulianDateUt) +
          ",\n \"astronomical\":" +
          pair("end", t.astronomical.downJulianDateUt, "start", t.astronomical.upJulianDateUt) + "},\n";
  // The two flags tell why rise and set may be null: one is true when Saturn stays on one side of
  // the horizon, and both are false when it crosses.
  json += "\"saturn\":{\"rise\":" + JsonMoment(t.saturnRiseJulianDateUt) +
          ",\"transit\":" + JsonMoment(t.saturnTransitJulianDateUt) +
          ",\"transitAltitudeDeg\":" + JsonNumber(t.saturnTransitAltitudeDeg, 2) +
          ",\"set\":" + JsonMoment(t.saturnSetJulianDateUt) +
          ",\"alwaysUp\":" + (t.saturnHorizon == Crossing::StaysAbove ? "true" : "false") +
          ",\"neverUp\":" + (t.saturnHorizon == Crossing::StaysBelow ? "true" : "false") + "},\n";
  // Here phase is the fraction itself, not the text's percentage.
  json += "\"moon\":{\"phase\":" + FixedText(t.moonIlluminatedFraction, 3) +
          ",\"waxing\":" + (t.moonWaxing ? "true" : "false") + ",\"at\":" + JsonMoment(t.darknessJulianDateUt) +
          ",\"altitudeDeg\":" + JsonNumber(t.moonAltitudeDeg, 2) +
          ",\"separationDeg\":" + JsonNumber(t.moonSeparationDeg, 2) + "},\n";
  // The limits are written even when start and end are null, so a reader can see what the night
  // failed to meet.
  json += "\"window\":{\"start\":" + JsonMoment(t.windowStartJulianDateUt) +
          ",\"end\":" + JsonMoment(t.windowEndJulianDateUt) +
          ",\"minAltitudeDeg\":" + JsonNumber(report.limits.minimumSaturnAltitudeDeg) +
          ",\"sunBelowDeg\":" + JsonNumber(report.limits.sunBelowDeg) + "},\n";
  // The list arrives as finished JSON and goes in as the key's value; its trailing newlines are
  // cut so that the closing brace follows on the next line.
  std::string events = FormatEvents(report.events, EventOptions(EventFormat::Json, hoursToUniversal));
  while (!events.empty() && events.back() == '\n') events.pop_back();
  json += "\"events\":" + events + "\n}\n";
  return json;
}

}  // namespace talven
