// The commands of the talven executable. Each takes the arguments after its
// name, writes its results to out and its one-line complaints to err, and
// returns the process's exit code (0 done, 1 a file could not be used,
// 2 bad arguments).
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace talven {

using Arguments = std::span<const std::string>;

int RunEphemerisCommand(Arguments args, std::ostream& out, std::ostream& err);
int RunSnapshotCommand(Arguments args, std::ostream& out, std::ostream& err);
int RunTableCommand(Arguments args, std::ostream& out, std::ostream& err);
int RunHeadlessCommand(Arguments args, std::ostream& out, std::ostream& err);
int RunEventsCommand(Arguments args, std::ostream& out, std::ostream& err);
int RunChartCommand(Arguments args, std::ostream& out, std::ostream& err);
int RunTonightCommand(Arguments args, std::ostream& out, std::ostream& err);

// Each command's checking of its arguments alone, as the command does it
// before it reads a file, computes or writes anything: "" when they are
// good, else the one-line complaint. The command line's fuzz target runs
// these, which write nothing.
std::string CheckEphemerisArguments(Arguments args);
std::string CheckSnapshotArguments(Arguments args);
std::string CheckTableArguments(Arguments args);
std::string CheckHeadlessArguments(Arguments args);
std::string CheckEventsArguments(Arguments args);
std::string CheckChartArguments(Arguments args);
std::string CheckTonightArguments(Arguments args);

// The text of `talven --help`.
std::string UsageText();
// One command's lines of UsageText ("events", "--headless" and so on),
// with the notes on dates and exit codes; "" for a command it does not
// have.
std::string CommandUsageText(std::string_view command);

}  // namespace talven
