/*
 * Turns the option texts of the display choices into typed session settings, in two steps around
 * SortArguments. WithChoiceOptions adds entries to a command's table that point into a
 * GivenChoices; once sorting has filled it, CheckChoices converts the texts and returns the first
 * complaint. The same ChoiceSet bits gate both steps, so a choice outside the set is neither
 * accepted nor checked. An option that was not given leaves its setting as it was.
 */
#include "cli/choice_options.h"

#include <cstddef>
#include <string_view>

#include "model/display_choices.h"
#include "model/eyepiece_field.h"
#include "platform/number_text.h"
#include "platform/quoted.h"

namespace talven {

namespace {

// True when the two sets share a bit: Model|Palette is 5, and 5 & 8 is 0, so such a command takes
// no aids. The casts are needed because a scoped enum has no & of its own.
bool Takes(ChoiceSet set, ChoiceSet one) { return (static_cast<unsigned>(set) & static_cast<unsigned>(one)) != 0; }

// The choice the option's text names into `chosen`; false with the names it
// could have been when it names none.
template <typename Choice, std::size_t N>
bool CheckChoice(std::string_view option, const ChoiceNames<Choice, N>& names, const std::optional<std::string>& text,
                 std::optional<Choice>& chosen, std::string& complaint) {
  // An option left out is no error, and `chosen` keeps what it held, so a caller can still apply
  // its own default.
  if (!text) return true;
  chosen = ChoiceNamed(names, *text);
  if (chosen) return true;
  std::string expected;
  for (const auto& [value, name] : names) expected += (expected.empty() ? "" : ", ") + std::string(name);
  complaint = std::string(option) + " " + Quoted(*text) + " is none of " + expected;
  return false;
}

// A number more than 0 and at most `largest`, written without an exponent.
std::optional<double> PositiveUpTo(std::string_view text, double largest) {
  double value = 0;
  if (platform::ReadNumber(text, value, platform::Exponent::Refused) != std::errc{}) return std::nullopt;
  // Written as a negated range so that NaN is refused too: every comparison with it is false, and
  // `value <= 0 || value > largest` would let it through.
  if (!(value > 0 && value <= largest)) return std::nullopt;
  return value;
}

std::string Figure(double value) { return platform::ShortestFixedText(static_cast<float>(value)); }

// --field, or --telescope with --eyepiece, into the field in arcminutes
// ("off" for none); "" or the complaint.
std::string CheckField(const GivenChoices& given, std::optional<float>& fieldArcmin) {
  // Checked before any parsing, so even --field off beside --telescope is refused rather than one
  // silently winning.
  if (given.field && (given.telescope || given.eyepiece)) {
    return "--field and --telescope with --eyepiece each give the field: give one of the two";
  }
  if (given.field) {
    if (*given.field == "off") {
      // Zero means the field was switched off, while an empty optional means that no field option
      // was given.
      fieldArcmin = 0;
      return "";
    }
    fieldArcmin = ParseFieldArcmin(*given.field);
    if (fieldArcmin) return "";
    return "--field " + Quoted(*given.field) + " is neither off nor a number of arcminutes more than 0 and at most " +
           Figure(kLargestFieldArcmin);
  }
  // The three tests from here leave both texts present, which the dereferences below rely on.
  if (!given.telescope && !given.eyepiece) return "";
  if (!given.eyepiece) return "--telescope needs --eyepiece FOCAL_MM[,APPARENT_DEG]";
  if (!given.telescope) return "--eyepiece needs --telescope FOCAL_MM";
  const std::optional<double> telescopeMm = PositiveUpTo(*given.telescope, kLongestTelescopeFocalMm);
  if (!telescopeMm) {
    return "--telescope " + Quoted(*given.telescope) + " is not a focal length in mm more than 0 and at most " +
           Figure(kLongestTelescopeFocalMm);
  }
  const std::string& eyepiece = *given.eyepiece;
  const std::size_t comma = eyepiece.find(',');
  // Without a comma `comma` is npos and substr takes the whole text, so "25" and "25,50" both give
  // 25 here.
  const std::optional<double> eyepieceMm =
      PositiveUpTo(std::string_view(eyepiece).substr(0, comma), kLongestEyepieceFocalMm);
  // The default applies only when there is no comma at all; "25," has an empty second part and is
  // refused.
  const std::optional<double> apparentDeg =
      comma == std::string::npos ? std::optional<double>(kDefaultApparentFieldDeg)
                                 : PositiveUpTo(std::string_view(eyepiece).substr(comma + 1), kWidestApparentFieldDeg);
  if (!eyepieceMm || !apparentDeg) {
    return "--eyepiece " + Quoted(eyepiece) + " is not FOCAL_MM[,APPARENT_DEG]: a focal length in mm more than 0 " +
           "and at most " + Figure(kLongestEyepieceFocalMm) +
           ", an apparent field in degrees more than 0 and at most " + Figure(kWidestApparentFieldDeg);
  }
  const double field = TrueFieldArcmin(*telescopeMm, *eyepieceMm, *apparentDeg);
  // Tested as the float that will be stored, so rounding in the cast cannot carry an accepted
  // field past the limit.
  if (!IsDrawnField(static_cast<float>(field))) {
    return "--telescope " + Quoted(*given.telescope) + " with --eyepiece " + Quoted(eyepiece) + " give a field of " +
           platform::FixedText(field, 1) + " arcmin, more than the " + Figure(kLargestFieldArcmin) + " drawn";
  }
  fieldArcmin = static_cast<float>(field);
  return "";
}

}  // namespace

std::vector<CommandOption> WithChoiceOptions(std::span<const CommandOption> own, ChoiceSet set, GivenChoices& given) {
  // The entries added below hold pointers into `given`, so it must outlive the table and stay
  // where it is until SortArguments is done.
  std::vector<CommandOption> table(own.begin(), own.end());
  if (Takes(set, ChoiceSet::Model)) table.push_back({"--model", &given.model});
  if (Takes(set, ChoiceSet::Orientation)) table.push_back({"--orientation", &given.orientation});
  if (Takes(set, ChoiceSet::Palette)) table.push_back({"--palette", &given.palette});
  if (Takes(set, ChoiceSet::Aids)) {
    table.push_back({"--labels", nullptr, &given.labels});
    table.push_back({"--field", &given.field});
    table.push_back({"--telescope", &given.telescope});
    table.push_back({"--eyepiece", &given.eyepiece});
  }
  return table;
}

std::string CheckChoices(const GivenChoices& given, ChoiceSet set, SessionChoices& choices) {
  std::string complaint;
  // A complaint returns at once with the choices before it already written to `choices`, so the
  // caller should use them only when the result is "".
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
  if (Takes(set, ChoiceSet::Aids)) {
    if (given.labels) choices.labels = Labels::On;
    complaint = CheckField(given, choices.fieldArcmin);
  }
  return complaint;
}

}  // namespace talven
