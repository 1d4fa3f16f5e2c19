// What the commands share in reading their arguments: options given as
// "--name VALUE" or "--name=VALUE", each at most once, and the one-line
// complaints about them.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "shell/moment.h"
#include "model/observer_site.h"
#include "model/program_state.h"
#include "platform/quoted.h"
#include "platform/virtual_host.h"

namespace talven {

// One option a command takes: one with a value fills `value`, a flag sets
// `flag`.
struct CommandOption {
  std::string_view name;
  std::optional<std::string>* value = nullptr;
  bool* flag = nullptr;
};

// Sorts the arguments into the options. "" when every argument is known and
// given once with what it needs, else the complaint.
std::string SortArguments(Arguments args, std::span<const CommandOption> options);

// The moment of an option such as --ut; nullopt with the complaint when the
// text is not one.
std::optional<UniversalMoment> ParseMomentOption(std::string_view name, const std::string& text,
                                                 std::string& complaint);

// The hours of --offset; nullopt with the complaint when the text is not one.
std::optional<float> ParseOffsetOption(const std::string& text, std::string& complaint);

// The clock of --clock, set from "MM-DD-YYYY HH:MM:SS"; false with the
// complaint (and the clock unchanged) when the text is no such moment.
bool SetClockOption(const std::string& text, platform::VirtualClock& clock, std::string& complaint);

// The site of --site; nullopt with the complaint when the text is not one.
std::optional<ObserverSite> ParseSiteOption(const std::string& text, std::string& complaint);

// Says the complaint on one line after the command's name ("talven events:
// ..."); 2, the exit code of a bad argument.
int Complain(std::ostream& err, std::string_view command, std::string_view problem);

}  // namespace talven
