// The program in a web page: the same start-up, main loop and screens as in
// the window, with the page as the host. The configuration and preferences
// files live in the browser's storage; the first start takes the sample
// configuration file built into the page, with the device's offset. Under
// the picture the page lists the day's events from the picture's moment.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/choice_options.h"
#include "ephemeris/precise/precise_ephemeris.h"
#include "output/event_formats.h"
#include "planning/precise_sky_source.h"
#include "planning/sky_events.h"
#include "platform/screen.h"
#include "platform/virtual_host.h"
#include "platform/web_host.h"
#include "shell/config_file.h"
#include "shell/preferences.h"
#include "shell/program.h"

namespace {

// Where the page's build puts the sample configuration file.
constexpr const char* kSampleConfigPath = "/sample/TALVEN1.CFG";

// The configuration file with its label kept and the offset given; "" or
// what went wrong.
std::string SetOffset(float hoursToUniversal) {
  const std::string name = talven::ConfigFileName();
  std::string error;
  const std::optional<talven::ConfigFile> config = talven::ReadConfigFile(name, error);
  if (!config) return error;
  if (!talven::WriteConfigFile(name, talven::ConfigFile{config->label, hoursToUniversal}, error)) return error;
  return "";
}

// The configuration file from the browser's storage, or the sample one when
// the storage holds none or one the program cannot read; "" or what was
// wrong with the stored one. A first start offers the device's own offset
// from UT at the prompt: the sample's 0 would place every moon wrong
// anywhere but on Greenwich time, and silently.
std::string PrepareConfigFile(talven::platform::WebHost& host, const talven::platform::WebOptions& options) {
  const std::string name = talven::ConfigFileName();
  std::string problem;
  if (host.RestoreFile(name)) {
    if (talven::ReadConfigFile(name, problem)) return "";
    problem = "The stored configuration file could not be used (" + problem + "); the sample file is used.";
  }
  std::error_code ignored;
  std::filesystem::copy_file(kSampleConfigPath, name, std::filesystem::copy_options::overwrite_existing, ignored);
  if (const std::string error = SetOffset(talven::platform::DeviceHoursToUniversal(options.stillClock)); !error.empty()) {
    problem += (problem.empty() ? "" : " ") + error;
  }
  return problem;
}

// The contact an end closes; nullopt for the events that are moments only.
std::optional<talven::EventKind> StartOf(talven::EventKind end) {
  using enum talven::EventKind;
  switch (end) {
    case TransitEnd: return TransitStart;
    case ShadowEnd: return ShadowStart;
    case OccultationEnd: return OccultationStart;
    case EclipseEnd: return EclipseStart;
    default: return std::nullopt;
  }
}

// The next 24 hours as `talven events --from MOMENT --to MOMENT+1d
// --offset HOURS` lists them (every kind, every moon, the precise model),
// each line led by '*' for a contact in progress: one whose end is listed
// and whose start is not, having come before the moment.
std::string EventsAt(double julianDateUt, float hoursToUniversal) {
  talven::EventQuery query;
  query.moons.fill(true);
  query.kinds.fill(true);
  query.firstJulianDateUt = julianDateUt;
  query.lastJulianDateUt = julianDateUt + 1;
  talven::PreciseSky sky;
  const std::vector<talven::SkyEvent> events = talven::FindEvents(query, sky);
  std::vector<talven::EventLine> lines;
  lines.reserve(events.size());
  for (const talven::SkyEvent& event : events) {
    lines.push_back({event, event.moon == talven::saturnItself ? std::string_view() : talven::PreciseMoonName(event.moon),
                     std::nullopt});
  }
  talven::EventTableOptions table;
  table.hoursToUniversal = hoursToUniversal;
  const std::string text = talven::FormatEventText(lines, table);

  std::string marked;
  std::size_t line = 0;
  for (std::size_t at = 0; at < text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', at), text.size() - 1);
    bool inProgress = false;
    if (line >= 1 && line <= events.size()) {
      const talven::SkyEvent& event = events[line - 1];
      if (const auto start = StartOf(event.kind)) {
        inProgress = std::none_of(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(line - 1),
                                  [&](const talven::SkyEvent& e) { return e.moon == event.moon && e.kind == *start; });
      }
    }
    marked += inProgress ? '*' : ' ';
    marked.append(text, at, end - at + 1);
    at = end + 1;
  }
  return marked;
}

// The page's form as the options would give it: none of the three for no
// field, else --field or --telescope with --eyepiece.
std::optional<float> FieldFromForm(const std::string& field, const std::string& telescope, const std::string& eyepiece,
                                   std::string& complaint) {
  if (field.empty() && telescope.empty() && eyepiece.empty()) return 0.0f;
  talven::GivenChoices given;
  if (!field.empty()) given.field = field;
  if (!telescope.empty()) given.telescope = telescope;
  if (!eyepiece.empty()) given.eyepiece = eyepiece;
  talven::SessionChoices choices;
  complaint = talven::CheckChoices(given, talven::ChoiceSet::Aids, choices);
  if (!complaint.empty()) return std::nullopt;
  return choices.fieldArcmin.value_or(0.0f);
}

}  // namespace

int main() {
  talven::platform::WebOptions options;
  options.keptFiles = {talven::ConfigFileName(), talven::PreferencesFileName()};
  options.eventsAt = EventsAt;
  options.fieldFrom = FieldFromForm;
  const std::string clockSetting = talven::platform::PageClockSetting();
  if (!clockSetting.empty()) {
    talven::platform::VirtualClock clock;
    if (clock.Set(clockSetting)) {
      options.stillClock = clock.Read();
    } else {
      // Said on a blank page; starting again runs on the computer's clock.
      talven::platform::WebHost host(options);
      talven::platform::Screen screen;
      host.WaitForRestart(screen, "The clock setting \"" + clockSetting +
                                      "\" is not a moment \"MM-DD-YYYY HH:MM:SS\".\n");
      talven::platform::ForgetPageClockSetting();
    }
  }
  talven::platform::WebHost host(options);
  if (const std::string problem = PrepareConfigFile(host, options); !problem.empty()) talven::platform::ShowNotice(problem);
  host.RestoreFile(talven::PreferencesFileName());
  for (;;) {
    talven::platform::Screen screen;
    std::ostringstream out;
    std::ostringstream err;
    talven::RunProgram(screen, host, out, err);
    // The observer took the device's new offset: straight back to the
    // prompt, which offers it.
    if (const std::optional<float> hours = host.TakeWantedOffset()) {
      if (const std::string error = SetOffset(*hours); !error.empty()) talven::platform::ShowNotice(error);
      continue;
    }
    host.WaitForRestart(screen, err.str() + out.str());
  }
}
