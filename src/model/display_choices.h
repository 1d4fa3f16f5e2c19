// The names the display choices are given and remembered by.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "model/program_state.h"

namespace talven {

template <typename Choice, std::size_t N>
using ChoiceNames = std::array<std::pair<Choice, std::string_view>, N>;

inline constexpr ChoiceNames<SkyModel, 2> kModelNames{{{SkyModel::Classic, "classic"}, {SkyModel::Precise, "precise"}}};
inline constexpr ChoiceNames<Orientation, 3> kOrientationNames{
    {{Orientation::Inverted, "inverted"}, {Orientation::Mirrored, "mirrored"}, {Orientation::Direct, "direct"}}};
inline constexpr ChoiceNames<Palette, 2> kPaletteNames{{{Palette::Day, "day"}, {Palette::Night, "night"}}};
inline constexpr ChoiceNames<Labels, 2> kLabelsNames{{{Labels::Off, "off"}, {Labels::On, "on"}}};

template <typename Choice, std::size_t N>
std::optional<Choice> ChoiceNamed(const ChoiceNames<Choice, N>& names, std::string_view text) {
  for (const auto& [value, name] : names) {
    if (name == text) return value;
  }
  return std::nullopt;
}

// The names of the display choices as options and the preferences file
// write them: classic|precise, inverted|mirrored|direct, day|night, off|on.
std::string_view ChoiceName(SkyModel model);
std::string_view ChoiceName(Orientation orientation);
std::string_view ChoiceName(Palette palette);
std::string_view ChoiceName(Labels labels);
std::optional<SkyModel> ParseSkyModel(std::string_view text);
std::optional<Orientation> ParseOrientation(std::string_view text);
std::optional<Palette> ParsePalette(std::string_view text);
std::optional<Labels> ParseLabels(std::string_view text);

}  // namespace talven
