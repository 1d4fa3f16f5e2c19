// What the commands share in reading their arguments: options given as
// "--name VALUE" or "--name=VALUE", each at most once, and the one-line
// complaints about them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/commands.h"
#include "shell/moment.h"
#include "shell/program_state.h"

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

// The text in quotes for a complaint, with control characters shown as "?"
// so that the complaint stays one line.
std::string Quoted(std::string_view text);

// The moment of an option such as --ut; nullopt with the complaint when the
// text is not one.
std::optional<UniversalMoment> ParseMomentOption(std::string_view name, const std::string& text,
                                                 std::string& complaint);

// The hours of --offset; nullopt with the complaint when the text is not one.
std::optional<float> ParseOffsetOption(const std::string& text, std::string& complaint);

// The names of the display choices as options and the preferences file
// write them: classic|precise, inverted|mirrored|direct, day|night.
std::string_view ChoiceName(SkyModel model);
std::string_view ChoiceName(Orientation orientation);
std::string_view ChoiceName(Palette palette);
std::optional<SkyModel> ParseSkyModel(std::string_view text);
std::optional<Orientation> ParseOrientation(std::string_view text);
std::optional<Palette> ParsePalette(std::string_view text);

// The value of --model, --orientation or --palette; nullopt with the
// complaint when the text is none of the names.
std::optional<SkyModel> ParseModelOption(const std::string& text, std::string& complaint);
std::optional<Orientation> ParseOrientationOption(const std::string& text, std::string& complaint);
std::optional<Palette> ParsePaletteOption(const std::string& text, std::string& complaint);

}  // namespace talven
