/*
 * Turns a command's arguments into option values and one-line complaints. SortArguments stores raw
 * text and flags through the pointers in the caller's option list; the Parse...Option functions
 * then convert such text, returning nullopt and filling the complaint when it does not fit. The
 * display choices go through one name table per type, used for both writing and reading, so a name
 * written by ChoiceName is read back as the same choice.
 */
#include "shell/command_line.h"

#include <array>
#include <utility>

namespace talven {

// Targets must start out empty or false, since a filled one counts as already given. Options
// stored before a complaint stay stored.
std::string SortArguments(Arguments args, std::span<const CommandOption> options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string> inlineValue;
    // The split is at the first '=', so "--name=a=b" gives the value "a=b".
    if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
    }
    const CommandOption* option = nullptr;
    for (const CommandOption& candidate : options) {
      // A flag does not match when a value is attached, so "--flag=1" ends as an unknown option.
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
    if (*option->value) return std::string(name) + " is given twice";
    // Presence is tested, not length: "--name=" stores an empty string and counts as given.
    if (inlineValue) {
      *option->value = std::move(inlineValue);
    } else {
      // The next argument is taken whatever it starts with, which lets "--offset -7" pass a
      // negative number.
      if (i + 1 >= args.size()) return std::string(name) + " needs a value";
      *option->value = args[++i];
    }
  }
  return {};
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  // The cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative where char is
  // signed and turning into '?'.
  for (const char c : text) quoted += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  quoted += '"';
  return quoted;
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

namespace {

template <typename Choice, std::size_t N>
using ChoiceNames = std::array<std::pair<Choice, std::string_view>, N>;

// The order matters in these tables: complaints list the names in it, and the first is NameOf's
// fallback.
constexpr ChoiceNames<SkyModel, 2> kModelNames{{{SkyModel::Classic, "classic"}, {SkyModel::Precise, "precise"}}};
constexpr ChoiceNames<Orientation, 3> kOrientationNames{
    {{Orientation::Inverted, "inverted"}, {Orientation::Mirrored, "mirrored"}, {Orientation::Direct, "direct"}}};
constexpr ChoiceNames<Palette, 2> kPaletteNames{{{Palette::Day, "day"}, {Palette::Night, "night"}}};

template <typename Choice, std::size_t N>
std::string_view NameOf(const ChoiceNames<Choice, N>& names, Choice choice) {
  for (const auto& [value, name] : names) {
    if (value == choice) return name;
  }
  // Reached only for a value outside the table; the caller still gets a printable name.
  return names[0].second;
}

template <typename Choice, std::size_t N>
std::optional<Choice> ChoiceNamed(const ChoiceNames<Choice, N>& names, std::string_view text) {
  // The match is exact, case included: "Day" is not "day".
  for (const auto& [value, name] : names) {
    if (name == text) return value;
  }
  return std::nullopt;
}

template <typename Choice, std::size_t N>
std::optional<Choice> ParseChoiceOption(std::string_view option, const ChoiceNames<Choice, N>& names,
                                        const std::string& text, std::string& complaint) {
  std::optional<Choice> choice = ChoiceNamed(names, text);
  if (!choice) {
    std::string expected;
    // The separator is left out before the first name, giving "classic, precise" for the models.
    for (const auto& [value, name] : names) expected += (expected.empty() ? "" : ", ") + std::string(name);
    complaint = std::string(option) + " " + Quoted(text) + " is none of " + expected;
  }
  return choice;
}

}  // namespace

std::string_view ChoiceName(SkyModel model) { return NameOf(kModelNames, model); }
std::string_view ChoiceName(Orientation orientation) { return NameOf(kOrientationNames, orientation); }
std::string_view ChoiceName(Palette palette) { return NameOf(kPaletteNames, palette); }
std::optional<SkyModel> ParseSkyModel(std::string_view text) { return ChoiceNamed(kModelNames, text); }
std::optional<Orientation> ParseOrientation(std::string_view text) { return ChoiceNamed(kOrientationNames, text); }
std::optional<Palette> ParsePalette(std::string_view text) { return ChoiceNamed(kPaletteNames, text); }

std::optional<SkyModel> ParseModelOption(const std::string& text, std::string& complaint) {
  return ParseChoiceOption("--model", kModelNames, text, complaint);
}
std::optional<Orientation> ParseOrientationOption(const std::string& text, std::string& complaint) {
  return ParseChoiceOption("--orientation", kOrientationNames, text, complaint);
}
std::optional<Palette> ParsePaletteOption(const std::string& text, std::string& complaint) {
  return ParseChoiceOption("--palette", kPaletteNames, text, complaint);
}

}  // namespace talven
