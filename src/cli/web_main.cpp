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
#include "night/page_list.h"
#include "planning/site_sky.h"
#include "platform/screen.h"
#include "platform/virtual_host.h"
#include "platform/web_host.h"
#include "shell/config_file.h"
#include "shell/preferences.h"
#include "shell/program.h"

namespace {

// Where the page's build puts the sample configuration file.
constexpr const char* kSampleConfigPath = "/sample/TALVEN1.CFG";

// The configuration file with the offset given, its label and the user's
// lines after the offset kept; "" or what went wrong.
std::string SetOffset(float hoursToUniversal) {
  std::string error;
  if (!talven::WriteConfigOffset(talven::ConfigFileName(), hoursToUniversal, error)) return error;
  return "";
}

// The configuration file from the browser's storage, or the sample one when
// the storage holds none or one the program cannot read; "" or what was
// wrong with the stored one. A first start offers the device's own offset
// from UT at the prompt: the sample's 0 would place every moon wrong
// anywhere but on Greenwich time, and silently. A stored preferences file
// that is no preferences text is said here too, since the session's own
// complaints are only shown when it ends: its view is then not remembered.
std::string PrepareConfigFile(talven::platform::WebHost& host, const talven::platform::WebOptions& options) {
  std::string problem;
  const std::string preferences = talven::PreferencesFileName();
  if (host.RestoreFile(preferences)) {
    std::string warning;
    if (!talven::ReadPreferences(preferences, warning).replaceable) {
      problem = "The stored preferences file is not one the program wrote (" + warning +
                "): it is kept as it is, and the view chosen now holds only until this page is closed.";
    }
  }
  const std::string name = talven::ConfigFileName();
  std::string fault;
  if (host.RestoreFile(name)) {
    if (talven::ReadConfigFile(name, fault)) return problem;
    problem += (problem.empty() ? "" : " ") + std::string("The stored configuration file could not be used (") + fault +
               "); the sample file is used.";
  }
  std::error_code ignored;
  std::filesystem::copy_file(kSampleConfigPath, name, std::filesystem::copy_options::overwrite_existing, ignored);
  if (const std::string error = SetOffset(talven::platform::DeviceHoursToUniversal(options.stillClock)); !error.empty()) {
    problem += (problem.empty() ? "" : " ") + error;
  }
  return problem;
}

// The list under the picture from a moment: the night at the site the
// preferences file keeps, or the next 24 hours.
std::string EventsAt(double julianDateUt, float hoursToUniversal, bool wholeDay) {
  talven::PageListRequest request;
  request.julianDateUt = julianDateUt;
  request.hoursToUniversal = hoursToUniversal;
  request.wholeDay = wholeDay;
  std::string warning;
  request.site = talven::ReadPreferences(talven::PreferencesFileName(), warning).site;
  return talven::PageListJson(request);
}

// The site the page's form or the browser's position gives ("" for none),
// written into the preferences file as the window's dialog writes it.
std::string ChooseSite(const std::string& text) {
  std::optional<talven::ObserverSite> site;
  if (!text.empty() && !(site = talven::ParseObserverSite(text))) {
    return "The site \"" + text + "\" is not " + std::string(talven::siteFormatText) + ".";
  }
  std::string warning;
  const talven::DisplayChoices choices = talven::ReadPreferences(talven::PreferencesFileName(), warning).choices;
  std::string error;
  if (!talven::UpdatePreferencesFile(talven::PreferencesFileName(), choices, choices, error, &site)) return error;
  return "";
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
  options.siteChosen = ChooseSite;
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
  // A first visit shows the precise model: the events under the picture
  // are the precise model's, and the compact one puts Titan whole Saturn
  // radii from where they say it is. `m` turns to the compact one, and the
  // choice is kept like any other.
  if (!host.RestoreFile(talven::PreferencesFileName())) {
    talven::DisplayChoices choices;
    choices.model = talven::SkyModel::Precise;
    std::string error;
    if (!talven::WritePreferencesFile(talven::PreferencesFileName(), choices, error)) talven::platform::ShowNotice(error);
  }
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
