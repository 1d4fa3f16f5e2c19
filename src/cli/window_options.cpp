/*
 * Turns the window's command line into settings: SortArguments hands out the option texts,
 * CheckChoices and the parsers below make values of them, and the first complaint ends the parse
 * with nullopt.
 */
#include "cli/window_options.h"

#include <charconv>
#include <system_error>

#include "cli/choice_options.h"
#include "cli/command_line.h"
#include "platform/quoted.h"
#include "platform/virtual_host.h"

namespace talven {

std::optional<WindowArguments> ParseWindowArguments(Arguments args, std::string& complaint) {
  std::optional<std::string> clockText;
  std::optional<std::string> scaleText;
  std::optional<std::string> siteText;
  GivenChoices given;
  const CommandOption own[] = {{"--clock", &clockText}, {"--scale", &scaleText}, {"--site", &siteText}};
  complaint = SortArguments(args, WithChoiceOptions(own, ChoiceSet::All, given));
  WindowArguments parsed;
  // Runs only after a clean sort, so that it cannot overwrite the sort's complaint.
  if (complaint.empty()) complaint = CheckChoices(given, ChoiceSet::All, parsed.choices);
  if (!complaint.empty()) return std::nullopt;
  if (clockText) {
    platform::VirtualClock clock;
    if (!SetClockOption(*clockText, clock, complaint)) return std::nullopt;
    parsed.window.stillClock = clock.Read();
  }
  if (siteText && !(parsed.site = ParseSiteOption(*siteText, complaint))) return std::nullopt;
  if (scaleText) {
    const std::string& text = *scaleText;
    int scale = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), scale);
    // from_chars stops at the first character that does not fit, so "2x" would read as 2;
    // requiring end to be the text's end refuses it.
    if (fault != std::errc{} || end != text.data() + text.size() || scale < 1 || scale > kMaxWindowScale) {
      complaint = "--scale " + Quoted(text) + " is not a whole number from 1 to " + std::to_string(kMaxWindowScale);
      return std::nullopt;
    }
    parsed.window.scale = scale;
  }
  return parsed;
}

}  // namespace talven
