// Arbitrary preferences files: whatever they hold, the choices written into
// them (all, or those a save changed) read back as written, the lines the
// program does not own stay (so a second write changes nothing), a text that
// is not a preferences text stays one, and the warning is fit for the
// terminal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "model/display_choices.h"
#include "shell/preferences.h"

using talven::fuzz::Check;

namespace {

// The lines that set none of the choices, without their ends and the
// byte order mark: what a write must keep as it was.
std::vector<std::string_view> OtherLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view name = line.substr(0, line.find('='));
    const bool choice = !line.empty() && line.front() != '#' && name.size() < line.size() &&
                        (name == "model" || name == "orientation" || name == "palette" || name == "labels" ||
                         name == "field");
    if (!choice) lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the choices to write.
  const talven::DisplayChoices chosen{
      (data[0] & 1) != 0 ? talven::SkyModel::Precise : talven::SkyModel::Classic,
      (data[0] & 6) == 0   ? talven::Orientation::Inverted
      : (data[0] & 6) == 2 ? talven::Orientation::Mirrored
                           : talven::Orientation::Direct,
      (data[0] & 8) != 0 ? talven::Palette::Night : talven::Palette::Day,
      (data[0] & 16) != 0 ? talven::Labels::On : talven::Labels::Off, (data[0] & 32) != 0 ? 65.0f : 0.0f};
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string warning;
  talven::ParsePreferencesText(text, warning);
  for (const char c : warning) {
    Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "the warning holds no control byte", warning);
  }

  const std::string written = talven::FormatPreferencesText(chosen, text);
  std::string ignored;
  const talven::DisplayChoices read = talven::ParsePreferencesText(written, ignored);
  Check(read.model == chosen.model && read.orientation == chosen.orientation && read.palette == chosen.palette &&
            read.labels == chosen.labels && read.fieldArcmin == chosen.fieldArcmin,
        "written choices read back", written);
  Check(talven::FormatPreferencesText(chosen, written) == written, "a second write changes nothing", written);
  Check(talven::IsPreferencesText(written) == talven::IsPreferencesText(text),
        "writing neither makes nor unmakes a preferences text", written);
  Check(OtherLines(written) == OtherLines(text), "the lines of no choice stay, in their order", written);

  // A save of the choices changed from the defaults: those read back as
  // chosen, and every other line stays.
  const std::string saved = talven::FormatChangedPreferences(talven::DisplayChoices{}, chosen, text);
  const talven::DisplayChoices after = talven::ParsePreferencesText(saved, ignored);
  Check((chosen.model == talven::DisplayChoices{}.model || after.model == chosen.model) &&
            (chosen.orientation == talven::DisplayChoices{}.orientation || after.orientation == chosen.orientation) &&
            (chosen.palette == talven::DisplayChoices{}.palette || after.palette == chosen.palette),
        "the choices a save changed read back", saved);
  Check(OtherLines(saved) == OtherLines(text), "a save keeps the lines of no choice, in their order", saved);
  return 0;
}
