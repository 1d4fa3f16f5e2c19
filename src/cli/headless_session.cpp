#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "platform/screen.h"
#include "platform/virtual_host.h"
#include "cli/choice_options.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "shell/program.h"
#include "shell/script_host.h"

namespace talven {

namespace {

int BadArguments(std::ostream& err, const std::string& message) {
  err << "talven --headless: " << message << "\n";
  return 2;
}

// The whole script text; false with the message on err when it cannot be
// read. A read error (a directory, a device) is reported, not thrown.
bool ReadScript(const std::string& name, std::string& script, std::ostream& err) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (name != "-") {
    std::error_code ignored;
    if (std::filesystem::is_directory(name, ignored)) {
      err << "talven: script " << name << ": is a directory\n";
      return false;
    }
    file.open(name, std::ios::binary);
    if (!file) {
      err << "talven: script " << name << ": cannot be opened: " << std::strerror(errno) << '\n';
      return false;
    }
    in = &file;
  }
  std::ostringstream text;
  // Inserting a stream buffer catches what its reads throw and marks the
  // inserting stream instead; an empty script marks it too, and is fine.
  text << in->rdbuf();
  if (in->bad() || (text.fail() && !text.str().empty())) {
    err << "talven: script " << (name == "-" ? std::string("on standard input") : name)
        << ": cannot be read\n";
    return false;
  }
  script = text.str();
  return true;
}

}  // namespace

int RunHeadlessCommand(Arguments args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> clockText;
  std::optional<std::string> scriptOption;
  GivenChoices given;
  const CommandOption own[] = {{"--clock", &clockText}, {"--script", &scriptOption}};
  if (std::string complaint = SortArguments(args, WithChoiceOptions(own, ChoiceSet::All, given)); !complaint.empty()) {
    return BadArguments(err, complaint);
  }
  SessionChoices choices;
  if (std::string complaint = CheckChoices(given, ChoiceSet::All, choices); !complaint.empty()) {
    return BadArguments(err, complaint);
  }
  const std::string scriptName = scriptOption.value_or("-");

  platform::VirtualClock clock;
  if (clockText) {
    if (std::string complaint; !SetClockOption(*clockText, clock, complaint)) return BadArguments(err, complaint);
  } else {
    const platform::ClockReading now = platform::ReadLocalClock();
    if (!clock.Set(now.date + " " + now.time)) {
      err << "talven: the computer's clock reads \"" << now.date << ' ' << now.time
          << "\", which is no calendar moment; give one with --clock\n";
      return 1;
    }
  }

  // The whole script is read and checked before anything runs.
  std::string script;
  if (!ReadScript(scriptName, script, err)) return 1;
  std::string error;
  std::optional<std::vector<ScriptCommand>> commands = ParseScript(script, error);
  if (!commands) {
    err << "talven: script " << (scriptName == "-" ? std::string("on standard input") : scriptName) << ", "
        << error << '\n';
    return 2;
  }

  platform::Screen screen;
  ScriptHost host(std::move(*commands), clock, screen, err);
  const int code = RunProgram(screen, host, out, err, choices);
  return host.Failed() && code == 0 ? 1 : code;
}

}  // namespace talven
