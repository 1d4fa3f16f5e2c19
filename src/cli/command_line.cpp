/*
 * Matches arguments to a command's option table and turns the texts of the shared options into
 * values. SortArguments only stores strings and flags through the table's pointers; the parsers
 * run afterwards on those strings and write to the caller's complaint only on failure. Complain
 * prints such a complaint and supplies the exit code.
 */
#include "cli/command_line.h"

#include <ostream>

#include "planning/site_sky.h"

namespace talven {

std::string SortArguments(Arguments args, std::span<const CommandOption> options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string> inlineValue;
    // Only the first '=' splits, so --script=a=b gives the value a=b.
    if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
    }
    const CommandOption* option = nullptr;
    for (const CommandOption& candidate : options) {
      // A flag has no `value`, so --labels=on matches nothing and is reported as unknown.
      if (candidate.name == name && (candidate.value != nullptr || !inlineValue)) option = &candidate;
    }
    if (option == nullptr) {
      return (name.starts_with("-") ? "unknown option " : "unexpected argument ") + Quoted(args[i]) +
             "; see talven --help";
    }
    if (option->flag != nullptr) {
      if (*option->flag) return std::string(name) + " is given twice";
      *option->flag = true;
      continue;
    }
    // An empty value, as in --field=, still counts as given.
    if (*option->value) return std::string(name) + " is given twice";
    if (inlineValue) {
      *option->value = std::move(inlineValue);
    } else {
      // The next argument is the value whatever it looks like, so --offset -3 works; ++i keeps the
      // loop from sorting it again.
      if (i + 1 >= args.size()) return std::string(name) + " needs a value";
      *option->value = args[++i];
    }
  }
  return {};
}

std::optional<UniversalMoment> ParseMomentOption(std::string_view name, const std::string& text,
                                                 std::string& complaint) {
  std::optional<UniversalMoment> moment = ParseUniversalMoment(text);
  if (!moment) complaint = std::string(name) + " " + Quoted(text) + " is not a Universal Time \"YYYY-MM-DD HH:MM\"";
  return moment;
}

std::optional<float> ParseOffsetOption(const std::string& text, std::string& complaint) {
  std::optional<float> hours = ParseHours(text);
  if (!hours) complaint = "--offset " + Quoted(text) + " is not a number of hours above -24 and below 24";
  return hours;
}

bool SetClockOption(const std::string& text, platform::VirtualClock& clock, std::string& complaint) {
  if (clock.Set(text)) return true;
  complaint = "--clock " + Quoted(text) + " is not a moment \"MM-DD-YYYY HH:MM:SS\"";
  return false;
}

std::optional<ObserverSite> ParseSiteOption(const std::string& text, std::string& complaint) {
  const std::optional<ObserverSite> site = ParseObserverSite(text);
  if (!site) complaint = "--site " + Quoted(text) + " is not " + std::string(siteFormatText);
  return site;
}

int Complain(std::ostream& err, std::string_view command, std::string_view problem) {
  err << "talven " << command << ": " << problem << "\n";
  return 2;
}

}  // namespace talven
