// `talven tonight`: the night at the observer's site, sunset to sunrise,
// with Saturn's rise, transit and set, the Moon, the window in which Saturn
// can be watched and the events in it. Arguments are all checked before
// anything is computed.
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "night/night_report.h"
#include "planning/site_sky.h"
#include "platform/number_text.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "shell/preferences.h"

namespace talven {

namespace {

// The Unix epoch as a Julian date.
constexpr double kUnixEpochJulianDate = 2440587.5;

// What the arguments come to. The date stays at zeros until --date or the computer's clock fills
// it, and ParseTonightArguments returns no request before one of them has.
struct TonightRequest {
  ObserverSite site;
  int year = 0;
  int month = 0;
  int day = 0;
  NightLimits limits;
  std::optional<float> offset;
  bool json = false;
};

// Gives nullopt and sets the complaint unless the text is a number from -90 to 90, both ends
// included: "90" is in range, "90.5" is not. On success the complaint is left alone.
std::optional<double> ParseLimit(std::string_view name, const std::string& text, std::string& complaint) {
  double value = 0;
  if (platform::ReadNumber(text, value, platform::Exponent::Refused) != std::errc{} || value < -90 || value > 90) {
    complaint = std::string(name) + " " + Quoted(text) + " is not a number of degrees from -90 to 90";
    return std::nullopt;
  }
  return value;
}

// "YYYY-MM-DD" of the Gregorian calendar.
bool ParseDate(const std::string& text, TonightRequest& request) {
  const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  // The length is tested first, so that text[4], text[7] and the digit places up to text[9] exist
  // when they are read.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!digit(i)) return false;
  }
  // Four or two plain digits are certain by now, so stoi can neither throw nor overflow.
  request.year = std::stoi(text.substr(0, 4));
  request.month = std::stoi(text.substr(5, 2));
  request.day = std::stoi(text.substr(8, 2));
  // Digits alone would let month 13 through; NightStartJulianDate settles that. It takes the site
  // too, so request.site has to be set before this call. On failure the date fields are already
  // overwritten, and the caller drops the request.
  return NightStartJulianDate(request.site, request.year, request.month, request.day).has_value();
}

// --site wins over the kept site, whose pointer is null when there is none. Values are checked in
// a fixed order, not as typed, and the first fault ends the parse.
std::optional<TonightRequest> ParseTonightArguments(Arguments args, std::string& complaint,
                                                    const std::string* keptSiteText) {
  TonightRequest request;
  std::optional<std::string> siteText, dateText, offsetText, formatText, minimumText, sunText;
  const CommandOption known[] = {{"--site", &siteText},         {"--date", &dateText},
                                 {"--offset", &offsetText},     {"--format", &formatText},
                                 {"--min-altitude", &minimumText}, {"--sun-below", &sunText}};
  complaint = SortArguments(args, known);
  if (!complaint.empty()) return std::nullopt;

  if (siteText) {
    const std::optional<ObserverSite> site = ParseSiteOption(*siteText, complaint);
    if (!site) return std::nullopt;
    request.site = *site;
  } else if (keptSiteText) {
    const std::optional<ObserverSite> site = ParseObserverSite(*keptSiteText);
    if (!site) {
      complaint = "no site: give --site " + std::string(siteFormatText);
      return std::nullopt;
    }
    request.site = *site;
  }
  if (dateText && !ParseDate(*dateText, request)) {
    complaint = "--date " + Quoted(*dateText) + " is not a date \"YYYY-MM-DD\" of the calendar";
    return std::nullopt;
  }
  // The condition asks whether the optional holds a value, not what the value is, so an offset of
  // 0 is accepted.
  if (offsetText && !(request.offset = ParseOffsetOption(*offsetText, complaint))) return std::nullopt;
  if (formatText) {
    if (*formatText != "text" && *formatText != "json") {
      complaint = "--format " + Quoted(*formatText) + " is neither text nor json";
      return std::nullopt;
    }
    request.json = *formatText == "json";
  }
  if (minimumText) {
    const std::optional<double> value = ParseLimit("--min-altitude", *minimumText, complaint);
    if (!value) return std::nullopt;
    request.limits.minimumSaturnAltitudeDeg = *value;
  }
  if (sunText) {
    const std::optional<double> value = ParseLimit("--sun-below", *sunText, complaint);
    if (!value) return std::nullopt;
    request.limits.sunBelowDeg = *value;
  }
  // Tested after the other values, so that a bad --date or --format is named before a missing
  // site.
  if (!siteText && !keptSiteText) {
    complaint = "no site: give --site " + std::string(siteFormatText) + " (or keep one with the window's \"s\")";
    return std::nullopt;
  }
  if (!dateText) {
    // Whole seconds since 1970 become days on top of the epoch: 43200 seconds give 2440587.5 + 0.5
    // = 2440588.0.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    NightDateAt(request.site, kUnixEpochJulianDate + static_cast<double>(seconds) / 86400.0, request.year,
                request.month, request.day);
  }
  return request;
}

// The site the preferences file keeps, when there is one.
std::optional<std::string> KeptSiteText() {
  // The warning is not passed on; without a site in the file the caller gets nullopt.
  std::string warning;
  const PreferencesFile file = ReadPreferences(PreferencesFileName(), warning);
  if (!file.site) return std::nullopt;
  return ObserverSiteText(*file.site);
}

}  // namespace

std::string CheckTonightArguments(Arguments args) {
  std::string complaint;
  const std::string anySite = "0,0";
  ParseTonightArguments(args, complaint, &anySite);
  return complaint;
}

int RunTonightCommand(Arguments args, std::ostream& out, std::ostream& err) {
  constexpr std::string_view kName = "tonight";
  std::string complaint;
  const std::optional<std::string> kept = KeptSiteText();
  // The pointer leads into kept, which therefore has to live until the parse is done.
  const std::optional<TonightRequest> request = ParseTonightArguments(args, complaint, kept ? &*kept : nullptr);
  if (!request) return Complain(err, kName, complaint);
  const std::optional<NightReport> report =
      MakeNightReport(request->site, request->year, request->month, request->day, request->limits);
  if (!report) return Complain(err, kName, "the date is not one of the calendar");
  const std::optional<double> offset =
      request->offset ? std::optional<double>(*request->offset) : std::optional<double>();
  if (request->json) {
    out << NightJson(*report, offset);
  } else {
    for (const std::string& line : NightTextLines(*report, offset)) out << line << '\n';
  }
  // Buffered output may fail only when it is written out, so the stream is flushed before its
  // state decides the exit code.
  out.flush();
  if (!out) {
    err << "talven tonight: the output could not be written\n";
    return 1;
  }
  return 0;
}

}  // namespace talven
