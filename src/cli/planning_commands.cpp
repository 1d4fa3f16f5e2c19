// `talven events` and `talven chart`: the night's events and the month's
// chart of the moons, from the precise model. Arguments are all checked
// before anything is computed, so that a bad one leaves the output empty.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "ephemeris/calendar.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "output/event_formats.h"
#include "output/moon_chart_page.h"
#include "night/night_plan.h"
#include "platform/headless.h"
#include "planning/moon_chart.h"
#include "planning/site_sky.h"
#include "planning/precise_sky_source.h"
#include "cli/choice_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "shell/moment.h"

namespace talven {

namespace {

// Turns the limit in years into days: 1000 years are 365250 days. A thousand Gregorian years hold
// 365242 or 365243 days, so a range of exactly that many calendar years still passes.
constexpr double kDaysPerYear = 365.25;
// One call covers at most this much: the events are written as they are
// found, in little memory however long the range, but a call this long
// already takes some minutes (0.4 s a year), and a longer one is surely a
// slip of the year.
constexpr double kMaxEventYears = 1000;
// The length in days of the range when --to is missing, counted from its start, whether that was
// given or is now.
constexpr double kDefaultEventDays = 30;
// A chart is a page: two months is the most it shows day by day.
constexpr double kMaxChartDays = 62;
// Ten minutes as a fraction of a day. The longest chart, 62 days, is thus 8928 steps.
constexpr double kChartStepDays = 10.0 / 1440.0;
// The Unix epoch as a Julian date.
constexpr double kUnixEpochJulianDate = 2440587.5;

using MoonSet = std::array<bool, preciseMoonCount>;

// Changes the letters A to Z and leaves every other byte as it is, so the result does not depend
// on the locale and UTF-8 text passes through unharmed.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

// Empty items are kept: "Titan," gives "Titan" and "", and an empty text gives one empty item, so
// that a stray comma reaches the caller's check instead of vanishing. The items are views into the
// text, which must outlive them.
std::vector<std::string_view> SplitList(std::string_view text) {
  std::vector<std::string_view> items;
  // The loop ends through the return inside it. For "1,6" the comma is at 1, which gives "1" and a
  // new start of 2; no further comma is found, so the rest, "6", is the last item.
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

// Moons by name (any case) or number 1 to 8.
std::optional<MoonSet> ParseMoonList(const std::string& text, std::string& complaint) {
  // The braces set every entry to false, so the moons not listed stay out.
  MoonSet moons{};
  for (std::string_view item : SplitList(text)) {
    int found = -1;
    for (int i = 0; i < preciseMoonCount; ++i) {
      // The index is the number less one: "6" sets entry 5. Numbers are compared as text, so "06"
      // or " 6" is not taken for 6.
      if (Lower(item) == Lower(PreciseMoonName(i)) || item == std::to_string(i + 1)) found = i;
    }
    if (found < 0) {
      complaint = "--moons " + Quoted(text) + ": " + Quoted(item) +
                  " is neither a moon's name (Mimas to Iapetus) nor a number from 1 to 8";
      return std::nullopt;
    }
    // "Titan,6" is surely a slip for another moon.
    if (moons[found]) {
      complaint = "--moons " + Quoted(text) + " names " + std::string(PreciseMoonName(found)) + " twice";
      return std::nullopt;
    }
    moons[found] = true;
  }
  return moons;
}

// Works as ParseMoonList does, with the enumerator's value as the index; the kinds must therefore
// keep values from 0 to eventKindCount - 1. The first item that is unknown or repeated ends the
// parsing with a complaint.
std::optional<std::array<bool, eventKindCount>> ParseKindList(const std::string& text, std::string& complaint) {
  std::array<bool, eventKindCount> kinds{};
  for (std::string_view item : SplitList(text)) {
    const std::optional<EventKind> kind = ParseEventKind(item);
    if (!kind) {
      complaint = "--kinds " + Quoted(text) + ": " + Quoted(item) + " is not a kind of event (see talven --help)";
      return std::nullopt;
    }
    // The test is on the kind and not on its text, so two spellings that ParseEventKind takes for
    // one kind would count as a repeat too.
    if (kinds[static_cast<int>(*kind)]) {
      complaint = "--kinds " + Quoted(text) + " names " + Quoted(item) + " twice";
      return std::nullopt;
    }
    kinds[static_cast<int>(*kind)] = true;
  }
  return kinds;
}

// A moment of --from or --to as a Julian date of the Gregorian calendar.
std::optional<double> ParseRangeMoment(std::string_view name, const std::string& text, std::string& complaint) {
  // Here ParseMomentOption has written the complaint itself; the one below is for text it accepts.
  const std::optional<UniversalMoment> moment = ParseMomentOption(name, text, complaint);
  if (!moment) return std::nullopt;
  // A second check, because a moment can be well formed and still name a day the Gregorian
  // calendar lacks, such as 2100-02-29.
  const std::optional<double> julianDate =
      GregorianJulianDate(static_cast<int>(moment->year), static_cast<int>(moment->month),
                          static_cast<int>(moment->day), static_cast<int>(moment->hour),
                          static_cast<int>(moment->minute));
  if (!julianDate) complaint = std::string(name) + " " + Quoted(text) + " is not a date of the calendar";
  return julianDate;
}

// The computer's clock now, in UTC, to the whole minute.
double NowJulianDate() {
  // The cast to whole seconds comes first, so that the remainder by 60 below is integer
  // arithmetic. 125 s after the epoch becomes 120 s, or 120 / 86400 of a day.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  return kUnixEpochJulianDate + static_cast<double>(seconds - seconds % 60) / 86400.0;
}

// Testing the two ends is enough: the years covered are one unbroken span, so a range with both
// ends inside it lies inside as a whole. It is a warning and the command goes on; it goes to the
// error stream, so that the table or calendar on standard output stays readable by other programs.
void WarnOutsideCoverage(std::ostream& err, std::string_view command, double first, double last) {
  if (PreciseAccuracyUnknown(first) || PreciseAccuracyUnknown(last)) {
    err << "talven " << command << ": the precise model's accuracy outside 1900 to 2100 is not known\n";
  }
}

// Sets the complaint; returned by a parser that gives up.
std::nullopt_t Refuse(std::string& complaint, std::string problem) {
  // std::nullopt converts to an empty optional of whatever type, so both parsers can set the
  // complaint and give up in one return statement.
  complaint = std::move(problem);
  return std::nullopt;
}

// What the parser hands to RunEventsCommand. The offset stays empty when it was not given, because
// its fallback is resolved later; of the table options the parser sets the format alone, and the
// command fills in the rest.
struct EventsRequest {
  EventQuery query;
  std::optional<ObserverSite> site;
  bool visible = false;
  std::optional<float> offset;
  EventTableOptions table;
  double now = 0;
};

// Returns either a complete request, defaults included, or nothing with the complaint set. The
// first problem found is the one reported, so the order of the checks decides which message a call
// with several mistakes gets.
std::optional<EventsRequest> ParseEventsArguments(Arguments args, std::string& complaint) {
  EventsRequest request;
  EventQuery& query = request.query;
  bool& visible = request.visible;
  std::optional<ObserverSite>& site = request.site;
  std::optional<float>& offset = request.offset;
  EventTableOptions& table = request.table;
  std::optional<std::string> from, to, moonsText, kindsText, siteText, offsetText, formatText, contactsText,
      shadowText;
  // Each entry ties an option to the place its text is stored. --visible takes no value, so its
  // text pointer is null and it has a flag to set instead.
  const CommandOption known[] = {{"--from", &from},          {"--to", &to},         {"--moons", &moonsText},
                                 {"--kinds", &kindsText},    {"--site", &siteText}, {"--offset", &offsetText},
                                 {"--format", &formatText},  {"--contacts", &contactsText},
                                 {"--shadow", &shadowText},  {"--visible", nullptr, &visible}};
  complaint = SortArguments(args, known);
  if (!complaint.empty()) return std::nullopt;

  // Without --moons or --kinds everything is asked for. A list given below replaces the whole set
  // and does not add to it.
  query.moons.fill(true);
  query.kinds.fill(true);
  std::optional<double> first, last;
  // The assignment inside the condition both stores the moment and tests it. An option that was
  // not given leaves its end empty, to be filled from the defaults further down.
  if (from && !(first = ParseRangeMoment("--from", *from, complaint))) return std::nullopt;
  if (to && !(last = ParseRangeMoment("--to", *to, complaint))) return std::nullopt;
  if (moonsText) {
    const auto moons = ParseMoonList(*moonsText, complaint);
    if (!moons) return std::nullopt;
    query.moons = *moons;
  }
  if (kindsText) {
    const auto kinds = ParseKindList(*kindsText, complaint);
    if (!kinds) return std::nullopt;
    query.kinds = *kinds;
  }
  if (contactsText) {
    constexpr std::pair<std::string_view, ContactChoice> kChoices[] = {
        {"centre", ContactChoice::Centre}, {"disc", ContactChoice::Disc}, {"all", ContactChoice::All}};
    // The words must match exactly, lower case included, unlike the moons' names. A failed search
    // gives the end pointer, which must be tested before the match is read.
    const auto* match = std::find_if(std::begin(kChoices), std::end(kChoices),
                                     [&](const auto& c) { return c.first == *contactsText; });
    if (match == std::end(kChoices)) {
      return Refuse(complaint, "--contacts " + Quoted(*contactsText) + " is none of centre, disc and all");
    }
    query.contacts = match->second;
  }
  if (shadowText) {
    if (*shadowText != "umbra" && *shadowText != "penumbra") {
      return Refuse(complaint, "--shadow " + Quoted(*shadowText) + " is neither umbra nor penumbra");
    }
    query.shadow = *shadowText == "penumbra" ? ShadowEdge::Penumbra : ShadowEdge::Umbra;
  }
  if (siteText && !(site = ParseObserverSite(*siteText))) {
    return Refuse(complaint, "--site " + Quoted(*siteText) +
                                 " is not LATITUDE,LONGITUDE in degrees (latitude -90 to 90, longitude -180 to 180, "
                                 "east positive)");
  }
  // This comes after --site is parsed, so a malformed site gets its own complaint and not this
  // one.
  if (visible && !site) return Refuse(complaint, "--visible needs --site LATITUDE,LONGITUDE");
  if (offsetText && !(offset = ParseOffsetOption(*offsetText, complaint))) return std::nullopt;
  if (formatText) {
    constexpr std::pair<std::string_view, EventFormat> kFormats[] = {
        {"text", EventFormat::Text}, {"csv", EventFormat::Csv}, {"json", EventFormat::Json}, {"ics", EventFormat::Ics}};
    const auto* match = std::find_if(std::begin(kFormats), std::end(kFormats),
                                     [&](const auto& f) { return f.first == *formatText; });
    if (match == std::end(kFormats)) {
      return Refuse(complaint, "--format " + Quoted(*formatText) + " is none of text, csv, json and ics");
    }
    table.format = match->second;
  }
  // The clock is read once, so that the default start and the stamp written into the output are
  // the same moment.
  const double now = NowJulianDate();
  request.now = now;
  // The start must be settled first, since the default end is counted from it. With --to alone the
  // range begins now, so a --to in the past is refused by the next check. Equal ends are allowed
  // here, unlike in a chart.
  if (!first) first = now;
  if (!last) last = *first + kDefaultEventDays;
  if (*last < *first) {
    return Refuse(complaint, "--to " + MinuteText(*last) + " lies before the start " + MinuteText(*first));
  }
  if (*last - *first > kMaxEventYears * kDaysPerYear) {
    return Refuse(complaint, "the range from " + MinuteText(*first) + " to " + MinuteText(*last) +
                                 " is longer than the 1000 years one call covers");
  }
  query.firstJulianDateUt = *first;
  query.lastJulianDateUt = *last;
  return request;
}

// The parser fills this by position in its last line, so the order of the fields there and here
// must agree.
struct ChartRequest {
  double first = 0;
  double last = 0;
  Orientation orientation = Orientation::Inverted;
  MoonSet moons{};
  std::string outputPath;
  ChartFormat format = ChartFormat::Png;
};

std::optional<ChartRequest> ParseChartArguments(Arguments args, std::string& complaint) {
  std::optional<std::string> month, from, to, moonsText, outputPath;
  GivenChoices given;
  const CommandOption own[] = {
      {"--month", &month}, {"--from", &from}, {"--to", &to}, {"--moons", &moonsText}, {"-o", &outputPath}};
  // WithChoiceOptions adds the orientation option to the command's own, and its text lands in the
  // given choices, to be checked by CheckChoices below.
  complaint = SortArguments(args, WithChoiceOptions(own, ChoiceSet::Orientation, given));
  if (!complaint.empty()) return std::nullopt;

  std::optional<double> first, last;
  if (month && (from || to)) return Refuse(complaint, "--month and --from/--to cannot be given together");
  // True when exactly one of the two was given. A chart has no default length, so half a range
  // cannot be completed.
  if (from.has_value() != to.has_value()) return Refuse(complaint, "--from and --to go together");
  if (month) {
    // "YYYY-MM": the month from its first day at 0 h to the next month's.
    const std::string& text = *month;
    // Reads without a bounds check, so the length must be tested before the first call; the &&
    // chain below does that by putting the size first.
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    const bool shaped = text.size() == 7 && text[4] == '-' && digit(0) && digit(1) && digit(2) && digit(3) &&
                        digit(5) && digit(6);
    // Four digits and two digits are certain here, so std::stoi can neither throw nor overflow.
    // For "2025-03" the pieces are 2025 and 3.
    const int year = shaped ? std::stoi(text.substr(0, 4)) : 0;
    const int monthNumber = shaped ? std::stoi(text.substr(5, 2)) : 0;
    // A text of the wrong shape leaves the start empty, so the one test below catches it together
    // with a month for which GregorianMonth gives no start.
    if (shaped) std::tie(first, last) = GregorianMonth(year, monthNumber);
    if (!first) return Refuse(complaint, "--month " + Quoted(*month) + " is not a month \"YYYY-MM\"");
  }
  if (from && !(first = ParseRangeMoment("--from", *from, complaint))) return std::nullopt;
  if (to && !(last = ParseRangeMoment("--to", *to, complaint))) return std::nullopt;
  SessionChoices choices;
  if (complaint = CheckChoices(given, ChoiceSet::Orientation, choices); !complaint.empty()) return std::nullopt;
  const Orientation orientation = choices.orientation.value_or(Orientation::Inverted);
  MoonSet moons{};
  moons.fill(true);
  if (moonsText) {
    const auto parsed = ParseMoonList(*moonsText, complaint);
    if (!parsed) return std::nullopt;
    moons = *parsed;
  }
  if (!outputPath || outputPath->empty()) return Refuse(complaint, "-o FILE.png, FILE.svg or FILE.pdf is required");
  // Without a dot rfind gives npos, which substr would answer with an exception; the minimum turns
  // it into the text's length and so into an empty extension, refused below. "Moons.PNG" gives
  // ".png".
  const std::string extension = Lower(outputPath->substr(std::min(outputPath->size(), outputPath->rfind('.'))));
  ChartFormat format = ChartFormat::Png;
  if (extension == ".svg") format = ChartFormat::Svg;
  else if (extension == ".pdf") format = ChartFormat::Pdf;
  else if (extension != ".png") {
    return Refuse(complaint, "-o " + Quoted(*outputPath) + " ends in none of .png, .svg and .pdf");
  }
  // By now both ends are set or neither is, so testing the start is enough.
  if (!first) {
    // This month by the computer's clock.
    const auto [year, monthNumber] = GregorianMonthOf(NowJulianDate());
    std::tie(first, last) = GregorianMonth(year, monthNumber);
  }
  if (*last <= *first) {
    return Refuse(complaint, "--to " + MinuteText(*last) + " does not lie after --from " + MinuteText(*first));
  }
  // July and August together are exactly 62 days and still pass; one minute more is refused.
  if (*last - *first > kMaxChartDays) {
    return Refuse(complaint, "the range from " + MinuteText(*first) + " to " + MinuteText(*last) +
                                 " is longer than the 62 days a chart shows");
  }
  return ChartRequest{*first, *last, orientation, moons, *outputPath, format};
}

}  // namespace

// Runs the command's own parser and drops the request, so the check and the command accept the
// same arguments. An empty result means there is no complaint. Nothing is computed or written.
std::string CheckEventsArguments(Arguments args) {
  std::string complaint;
  ParseEventsArguments(args, complaint);
  return complaint;
}

std::string CheckChartArguments(Arguments args) {
  std::string complaint;
  ParseChartArguments(args, complaint);
  return complaint;
}

int RunEventsCommand(Arguments args, std::ostream& out, std::ostream& err) {
  constexpr std::string_view kName = "events";
  std::string complaint;
  const std::optional<EventsRequest> request = ParseEventsArguments(args, complaint);
  if (!request) return Complain(err, kName, complaint);
  const EventQuery& query = request->query;
  const std::optional<ObserverSite>& site = request->site;
  const bool visible = request->visible;
  const std::optional<float>& offset = request->offset;
  EventTableOptions table = request->table;
  const double now = request->now;
  WarnOutsideCoverage(err, kName, query.firstJulianDateUt, query.lastJulianDateUt);

  // Without --offset the local column is the configuration file's or the
  // computer's own time, when that is not UT.
  const float hours = ResolveHoursToUniversal(offset, ".", query.firstJulianDateUt);
  // An --offset of 0 still sets the local time, because it was asked for; a fallback that comes
  // out as 0 leaves the field unset.
  if (offset || hours != 0) table.hoursToUniversal = hours;
  table.site = site.has_value();
  // Centre contacts with the umbra need no such marking; any other choice of contacts, or the
  // penumbra, turns it on.
  table.contacts = query.contacts != ContactChoice::Centre || query.shadow == ShadowEdge::Penumbra;
  table.stampJulianDateUt = now;
  table.producer = "talven//talven " TALVEN_VERSION;
  // Each event is written as it is found: a range of centuries runs in the
  // memory of a day's.
  EventWriter writer(out, table);
  NightQuery night;
  night.events = query;
  night.site = site;
  night.visibleOnly = visible;
  // The callback holds the writer by reference and passes each event straight on, so no list
  // builds up. Finish must come after the last event, and its result decides the exit code.
  PlanNight(night, [&writer](const PlannedEvent& event) { writer.Add(EventLineOf(event)); });
  if (!writer.Finish()) {
    err << "talven events: the output could not be written\n";
    return 1;
  }
  return 0;
}

// The output stream has no name because the chart goes to the file named by -o and nothing to
// standard output.
int RunChartCommand(Arguments args, std::ostream&, std::ostream& err) {
  constexpr std::string_view kName = "chart";
  std::string complaint;
  const std::optional<ChartRequest> request = ParseChartArguments(args, complaint);
  if (!request) return Complain(err, kName, complaint);
  const double first = request->first;
  const double last = request->last;
  const MoonSet& moons = request->moons;
  const Orientation orientation = request->orientation;
  const ChartFormat format = request->format;
  const std::string& outputPath = request->outputPath;
  WarnOutsideCoverage(err, kName, first, last);

  PreciseSky sky;
  const ChartSamples samples = SampleChart(first, last, kChartStepDays, moons, sky);
  ChartStyle style;
  // East is on the right in the telescope's views, on the left to the eye.
  style.eastOnRight = orientation != Orientation::Direct;
  // The same index serves the names and the set of moons, so the order of PreciseMoonName must be
  // kept in both.
  for (int i = 0; i < preciseMoonCount; ++i) style.names[i] = PreciseMoonName(i);
  std::string error;
  const std::optional<std::string> bytes = DrawMoonChart(samples, style, format, error);
  // A failed drawing skips the file, so the error keeps the drawing's message. The chart takes its
  // place under the final name only at Commit, once its bytes are complete; a failure at any of
  // the three steps ends in the one message below.
  std::optional<platform::PendingFile> file =
      bytes ? platform::PrepareOutputFile(*bytes, outputPath, error) : std::nullopt;
  if (!file || !file->Commit(error)) {
    err << "talven chart: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace talven
