/*
 * Turns display choices into their names and back by searching the header's tables in order, so
 * both directions share one spelling.
 */
#include "model/display_choices.h"

namespace talven {

namespace {

template <typename Choice, std::size_t N>
std::string_view NameOf(const ChoiceNames<Choice, N>& names, Choice choice) {
  for (const auto& [value, name] : names) {
    if (value == choice) return name;
  }
  // Reached only by a value without a row in its table, such as a newly added enumerator; it then
  // takes the first row's name, "day" for a Palette.
  return names[0].second;
}

}  // namespace

std::string_view ChoiceName(SkyModel model) { return NameOf(kModelNames, model); }
std::string_view ChoiceName(Orientation orientation) { return NameOf(kOrientationNames, orientation); }
std::string_view ChoiceName(Palette palette) { return NameOf(kPaletteNames, palette); }
std::string_view ChoiceName(Labels labels) { return NameOf(kLabelsNames, labels); }
// The match is exact and case-sensitive: "Precise" gives nullopt.
std::optional<SkyModel> ParseSkyModel(std::string_view text) { return ChoiceNamed(kModelNames, text); }
std::optional<Orientation> ParseOrientation(std::string_view text) { return ChoiceNamed(kOrientationNames, text); }
std::optional<Palette> ParsePalette(std::string_view text) { return ChoiceNamed(kPaletteNames, text); }
std::optional<Labels> ParseLabels(std::string_view text) { return ChoiceNamed(kLabelsNames, text); }

}  // namespace talven
