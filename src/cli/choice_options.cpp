/*
 * Carries the display choices from option text to typed values in two steps that share one
 * GivenChoices. WithChoiceOptions builds a table whose entries point into it, SortArguments fills
 * it through them, and CheckChoices then looks the texts up by name. Both steps need the same set,
 * since a choice outside it is neither added to the table nor checked.
 */
#include "cli/choice_options.h"

#include <cstddef>
#include <string_view>

#include "model/display_choices.h"
#include "platform/quoted.h"

namespace talven {

namespace {

// The sets are bit masks: Model | Palette is 5, so asking for Palette gives 5 & 4, true, and for
// Orientation 5 & 2, false.
bool Takes(ChoiceSet set, ChoiceSet one) { return (static_cast<unsigned>(set) & static_cast<unsigned>(one)) != 0; }

// The choice the option's text names into `chosen`; false with the names it
// could have been when it names none.
template <typename Choice, std::size_t N>
bool CheckChoice(std::string_view option, const ChoiceNames<Choice, N>& names, const std::optional<std::string>& text,
                 std::optional<Choice>& chosen, std::string& complaint) {
  // An option not given leaves `chosen` as it was, so the caller's default stands.
  if (!text) return true;
  chosen = ChoiceNamed(names, *text);
  if (chosen) return true;
  std::string expected;
  for (const auto& [value, name] : names) expected += (expected.empty() ? "" : ", ") + std::string(name);
  complaint = std::string(option) + " " + Quoted(*text) + " is none of " + expected;
  return false;
}

}  // namespace

std::vector<CommandOption> WithChoiceOptions(std::span<const CommandOption> own, ChoiceSet set, GivenChoices& given) {
  std::vector<CommandOption> table(own.begin(), own.end());
  // The entry keeps the address of a member of `given`, which must therefore outlive the table.
  if (Takes(set, ChoiceSet::Model)) table.push_back({"--model", &given.model});
  if (Takes(set, ChoiceSet::Orientation)) table.push_back({"--orientation", &given.orientation});
  if (Takes(set, ChoiceSet::Palette)) table.push_back({"--palette", &given.palette});
  return table;
}

std::string CheckChoices(const GivenChoices& given, ChoiceSet set, SessionChoices& choices) {
  std::string complaint;
  if (Takes(set, ChoiceSet::Model) && !CheckChoice("--model", kModelNames, given.model, choices.model, complaint)) {
    return complaint;
  }
  if (Takes(set, ChoiceSet::Orientation) &&
      !CheckChoice("--orientation", kOrientationNames, given.orientation, choices.orientation, complaint)) {
    return complaint;
  }
  if (Takes(set, ChoiceSet::Palette) &&
      !CheckChoice("--palette", kPaletteNames, given.palette, choices.palette, complaint)) {
    return complaint;
  }
  return complaint;
}

}  // namespace talven
