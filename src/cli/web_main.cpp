// The program in a web page: the same start-up, main loop and screens as in
// the window, with the page as the host. The configuration and preferences
// files live in the browser's storage; the first start takes the sample
// configuration file built into the page.
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/screen.h"
#include "platform/virtual_host.h"
#include "platform/web_host.h"
#include "shell/config_file.h"
#include "shell/preferences.h"
#include "shell/program.h"

namespace {

// Where the page's build puts the sample configuration file.
constexpr const char* kSampleConfigPath = "/sample/TALVEN1.CFG";

// The configuration file from the browser's storage, or the sample one when
// the storage holds none or one the program cannot read; "" or what was
// wrong with the stored one.
std::string PrepareConfigFile(talven::platform::WebHost& host) {
  const std::string name = talven::ConfigFileName();
  std::string problem;
  if (host.RestoreFile(name)) {
    if (talven::ReadConfigFile(name, problem)) return "";
    problem = "The stored configuration file could not be used (" + problem + "); the sample file is used.";
  }
  std::error_code ignored;
  std::filesystem::copy_file(kSampleConfigPath, name, std::filesystem::copy_options::overwrite_existing, ignored);
  return problem;
}

}  // namespace

int main() {
  talven::platform::WebOptions options;
  options.keptFiles = {talven::ConfigFileName(), talven::PreferencesFileName()};
  const std::string clockSetting = talven::platform::PageClockSetting();
  if (!clockSetting.empty()) {
    talven::platform::VirtualClock clock;
    if (!clock.Set(clockSetting)) {
      talven::platform::WebHost host(options);
      talven::platform::Screen screen;
      host.WaitForRestart(screen, "The clock setting \"" + clockSetting +
                                      "\" is not a moment \"MM-DD-YYYY HH:MM:SS\".\n");
      return 2;
    }
    options.stillClock = clock.Read();
  }
  talven::platform::WebHost host(options);
  if (const std::string problem = PrepareConfigFile(host); !problem.empty()) talven::platform::ShowNotice(problem);
  host.RestoreFile(talven::PreferencesFileName());
  for (;;) {
    talven::platform::Screen screen;
    std::ostringstream out;
    std::ostringstream err;
    talven::RunProgram(screen, host, out, err);
    host.WaitForRestart(screen, err.str() + out.str());
  }
}
