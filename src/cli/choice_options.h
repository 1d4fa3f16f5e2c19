// The display choices as command-line options: --model classic|precise,
// --orientation inverted|mirrored|direct and --palette day|night, each
// taken by the commands that draw or compute with it; and the aids at the
// eyepiece: --labels, and --field ARCMIN (or off) or --telescope FOCAL_MM
// --eyepiece FOCAL_MM[,APPARENT_DEG].
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "shell/program.h"

namespace talven {

// Which of the choices a command takes, or checks at one point of its
// checking.
enum class ChoiceSet : unsigned { Model = 1, Orientation = 2, Palette = 4, Aids = 8, All = 15 };

constexpr ChoiceSet operator|(ChoiceSet a, ChoiceSet b) {
  return static_cast<ChoiceSet>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// The choices' texts as given, before they are checked.
struct GivenChoices {
  std::optional<std::string> model;
  std::optional<std::string> orientation;
  std::optional<std::string> palette;
  bool labels = false;
  std::optional<std::string> field{};
  std::optional<std::string> telescope{};
  std::optional<std::string> eyepiece{};
};

// A command's option table: its own options, then those of the choices in
// `set`, which fill `given`.
std::vector<CommandOption> WithChoiceOptions(std::span<const CommandOption> own, ChoiceSet set, GivenChoices& given);

// The given choices among `set` into `choices`, model first, then
// orientation, then palette, then the aids; "" when each names one of its
// values, else the complaint about the first that does not.
std::string CheckChoices(const GivenChoices& given, ChoiceSet set, SessionChoices& choices);

}  // namespace talven
