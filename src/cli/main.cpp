// The command line: the window, a headless session, or one of the commands
// that draw or compute without a window.
#include <algorithm>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/quoted.h"
#include "platform/screen.h"
#include "platform/sdl_host.h"
#include "cli/commands.h"
#include "cli/window_options.h"
#include "shell/config_file.h"
#include "shell/program.h"

namespace {

// The program in a window. Closing the window, Ctrl+C and SIGTERM end it as
// "x" does, exit screen included; the configuration file is only ever
// replaced whole, so nothing is lost.
int RunWindowSession(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<talven::WindowArguments> arguments = talven::ParseWindowArguments(args, error);
  if (!arguments) {
    std::cerr << "talven: " << error << "\n";
    return 2;
  }
  // A missing or short configuration file ends the program before anything
  // is shown, so it is looked at before the window opens.
  if (!talven::ReadConfigFile(talven::ConfigFileName(), error)) {
    std::cerr << "talven: " << error << talven::MissingConfigFileHelp(talven::ConfigFileName()) << "\n";
    return 1;
  }
  talven::platform::Screen screen;
  auto host = talven::platform::OpenWindowHost(screen, arguments->window, error);
  if (!host) {
    std::cerr << "talven: no window can be opened (" << error
              << "); without a display use talven --headless or talven snapshot\n";
    return 1;
  }
  std::ostringstream textScreen;
  const int code = talven::RunProgram(screen, *host, textScreen, std::cerr, arguments->choices);
  const bool failed = host->Failed();
  // The window closes first, so that the exit screen's lines are what the
  // terminal shows afterwards.
  host.reset();
  std::cout << textScreen.str() << std::flush;
  return failed && code == 0 ? 1 : code;
}

int RunCommandLine(const std::vector<std::string>& args) {
  const std::string first = args.empty() ? "" : args[0];
  const talven::Arguments rest = args.empty() ? talven::Arguments{} : talven::Arguments(args).subspan(1);

  // Neither takes anything after it: "--help ephemeris" would suggest a
  // help of that command, which there is not.
  if ((first == "--help" || first == "-h" || first == "--version") && !rest.empty()) {
    std::cerr << "talven: " << first << " takes nothing after it, not " << talven::Quoted(rest[0]) << "\n";
    return 2;
  }
  if (first == "--help" || first == "-h") {
    std::cout << talven::UsageText();
    return 0;
  }
  if (first == "--version") {
    std::cout << "talven " TALVEN_VERSION "\n";
    return 0;
  }
  // A command's own help, wherever among its arguments it is asked for.
  const bool help = std::any_of(rest.begin(), rest.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
  if (help) {
    if (const std::string usage = talven::CommandUsageText(first); !usage.empty()) {
      std::cout << usage;
      return 0;
    }
  }
  if (first == "ephemeris") return talven::RunEphemerisCommand(rest, std::cout, std::cerr);
  if (first == "snapshot") return talven::RunSnapshotCommand(rest, std::cout, std::cerr);
  if (first == "table") return talven::RunTableCommand(rest, std::cout, std::cerr);
  if (first == "events") return talven::RunEventsCommand(rest, std::cout, std::cerr);
  if (first == "chart") return talven::RunChartCommand(rest, std::cout, std::cerr);
  if (first == "--headless") return talven::RunHeadlessCommand(rest, std::cout, std::cerr);
  // The window's own options; the display choices may also be given as
  // "--name=VALUE".
  const auto isChoiceOption = [&first] {
    for (const std::string_view name : {"--model", "--orientation", "--palette"}) {
      if (first == name || (first.starts_with(name) && first.size() > name.size() && first[name.size()] == '=')) {
        return true;
      }
    }
    return false;
  };
  if (first.empty() || first == "--clock" || first == "--scale" || isChoiceOption()) {
    return RunWindowSession(args);
  }
  std::cerr << "talven: unknown command or option " << talven::Quoted(first) << "; see talven --help\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int code = RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // What went to standard output must have arrived: a full disk or a closed
  // pipe is not success.
  std::cout.flush();
  if (!std::cout && code == 0) {
    std::cerr << "talven: standard output could not be written\n";
    return 1;
  }
  return code;
}
